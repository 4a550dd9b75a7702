// The title of the reports' picture: each report's name and settings (FFT size, window, sample
// rate, the part of the file analysed) and its summary line.
#pragma once

#include <cstddef>
#include <vector>

#include <QPainter>

#include "render/facts.h"
#include "render/layout.h"

namespace render {

/// The lines the title takes for this many reports.
int TitleLines(std::size_t reports);

/// Draws the title of the facts' reports in layout.Title.
void DrawTitle(QPainter& painter, const std::vector<Facts>& facts, const PictureLayout& layout);

}  // namespace render
