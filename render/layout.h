// Where the parts of the reports' picture go, in pixels, and the axes laid onto them.
#pragma once

#include <vector>

#include <QRectF>

#include "render/axis.h"
#include "render/picture_options.h"
#include "report/report.h"

namespace render {

/// The most labelled steps of the picture's axes.
inline constexpr int FrequencySteps = 10;
inline constexpr int LevelSteps = 10;
inline constexpr int SumSteps = 4;

/// Where the parts of the picture go, in pixels, and the axes laid onto them.
struct PictureLayout {
    QRectF Title;
    /// The data areas of the panels; Sums is empty when no report has range sums.
    QRectF Spectrum;
    QRectF Sums;
    QRectF Phase;
    /// Under the panels, apart from every data area.
    QRectF Legend;
    /// Frequency in Hz across all panels.
    Axis Frequency;
    /// Levels in dBFS up the spectrum panel.
    Axis Level;
    /// Range sums, sums of printed amplitudes, up the sums panel.
    Axis RangeSum;
    /// The wrapped phase difference in degrees up the bottom panel.
    Axis PhaseDifference;
    /// Text sizes and the width of the curves, scaled with the picture.
    double FontPixels = 0;
    double TitlePixels = 0;
    double LineWidth = 0;
};

struct Facts;
struct LegendEntry;

/// The layout of the picture of facts at the options' size; the legend's entries, fitted to
/// its box, go to legend unless it is null.
PictureLayout LayOut(const std::vector<Facts>& facts, const PlotOptions& options,
                     std::vector<LegendEntry>* legend);
/// The layout of the reports' picture at the options' size.
PictureLayout LayOut(const std::vector<LabelledReport>& reports, const PlotOptions& options);
/// The layout of one report's picture, named options.Name.
PictureLayout LayOut(const report::Report& report, const PlotOptions& options);

}  // namespace render
