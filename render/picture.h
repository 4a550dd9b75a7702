// The picture of one or more reports: a title with each report's summary, the spectra of both
// channels in dBFS with their peaks, the range sums in a panel of their own, the phase
// difference below, all on one frequency axis, and the legend under the panels.
#pragma once

#include <vector>

#include <QPainter>

#include "render/layout.h"
#include "render/paint_kit.h"
#include "render/picture_options.h"
#include "report/report.h"

namespace render {

/// Draws the whole picture of the reports with painter, which paints on a device of the
/// options' size. Drawing uses no thread besides the caller's.
void DrawReports(QPainter& painter, const std::vector<LabelledReport>& reports,
                 const PlotOptions& options);
/// Draws one report, named options.Name.
void DrawReport(QPainter& painter, const report::Report& report, const PlotOptions& options);

}  // namespace render
