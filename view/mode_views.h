// The views of the measurement modes that the window's central area stacks beside the spectrum.
#pragma once

#include <vector>

#include <QWidget>

#include "view/mode.h"

namespace view {

/// A view of each measurement mode, children of parent, in the order of AllModes.
std::vector<ModeView*> MakeModeViews(QWidget* parent);

}  // namespace view
