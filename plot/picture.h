// The picture of one or more reports: a title with each report's summary, the spectra of both
// channels in dBFS with their peaks, the range sums in a panel of their own, the phase
// difference below, all on one frequency axis, and the legend under the panels.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QPainter>
#include <QRectF>
#include <QRgb>

#include "plot/axis.h"
#include "report/report.h"

namespace plot {

/// What the user chooses about the picture.
struct PlotOptions {
    int Width = 1600;
    int Height = 1000;
    bool LogFrequency = false;
    /// The phase difference is drawn for bins where both channels are within Level dB of the
    /// stronger of the two peaks.
    double Level = 60;
    /// The name in the title: the report's file name.
    std::string Name;
    /// The frequency range in Hz; each one not given follows from the data.
    std::optional<double> FrequencyMin, FrequencyMax;
    /// The level range in dBFS; each one not given follows from the data, and the lowest
    /// default is the report's data-log threshold.
    std::optional<double> LevelMin, LevelMax;
};

/// A report and the name the picture gives it.
struct LabelledReport {
    std::string Name;
    report::Report Data;
};

// Colours from a palette that readers with the common colour-vision deficiencies tell apart:
// the first report's; each channel's range sums are a lighter colour of the same family as its
// spectrum. Further reports take further colours and each its own dash.
inline constexpr QRgb Channel1Colour = 0xff0072b2;   // blue
inline constexpr QRgb Channel2Colour = 0xffd55e00;   // vermillion
inline constexpr QRgb RangeSum1Colour = 0xff56b4e9;  // sky blue
inline constexpr QRgb RangeSum2Colour = 0xffe69f00;  // orange
inline constexpr QRgb PhaseColour = 0xff009e73;      // bluish green
inline constexpr QRgb GridColour = 0xffdcdcdc;
inline constexpr QRgb TextColour = 0xff202020;
/// Bins below the report's threshold.
inline constexpr QRgb FloorColour = 0xffe8e8e8;

/// Where the parts of the picture go, in pixels, and the axes laid onto them.
struct Layout {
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

/// The phase difference in degrees, wrapped to (-180, 180].
double WrapDegrees(double degrees);

/// The layout of the reports' picture at the options' size.
Layout LayOut(const std::vector<LabelledReport>& reports, const PlotOptions& options);
/// The layout of one report's picture, named options.Name.
Layout LayOut(const report::Report& report, const PlotOptions& options);

/// Draws the whole picture of the reports with painter, which paints on a device of the
/// options' size. Drawing uses no thread besides the caller's.
void DrawReports(QPainter& painter, const std::vector<LabelledReport>& reports,
                 const PlotOptions& options);
/// Draws one report, named options.Name.
void DrawReport(QPainter& painter, const report::Report& report, const PlotOptions& options);

}  // namespace plot
