// The views of the measurement modes that the window stacks beside the spectrum.
#pragma once

#include <vector>

#include <QWidget>

#include "view/mode.h"

namespace view {

/// The spectrogram and bands views, children of parent, in the order of the menus.
std::vector<ModeView*> MakeModeViews(QWidget* parent);

}  // namespace view
