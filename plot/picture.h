// The picture of one report: a title with the summary, the spectra of both channels with their
// range sums and peaks above, and their phase difference below, on one frequency axis.
#pragma once

#include <optional>
#include <string>

#include <QPainter>
#include <QRectF>
#include <QRgb>

#include "plot/axis.h"
#include "plot/report.h"

namespace plot {

/// What the user chooses about the picture.
struct PlotOptions {
    int Width = 1600;
    int Height = 1000;
    bool LogFrequency = false;
    /// The phase difference is drawn for bins where both channels are less than Level dB below
    /// the stronger of the two peaks.
    double Level = 60;
    /// The name in the title: the report's file name.
    std::string Name;
    /// The frequency range drawn, in Hz; taken from the data where not chosen.
    std::optional<double> FrequencyMin, FrequencyMax;
    /// The level range of the spectrum panel, in dBFS; taken from the data where not chosen.
    std::optional<double> LevelMin, LevelMax;
};

// Colours from a palette that readers with the common colour-vision deficiencies tell apart;
// each channel's range sums are a lighter colour of the same family as its spectrum.
inline constexpr QRgb Channel1Colour = 0xff0072b2;   // blue
inline constexpr QRgb Channel2Colour = 0xffd55e00;   // vermillion
inline constexpr QRgb RangeSum1Colour = 0xff56b4e9;  // sky blue
inline constexpr QRgb RangeSum2Colour = 0xffe69f00;  // orange
inline constexpr QRgb PhaseColour = 0xff009e73;      // bluish green
inline constexpr QRgb GridColour = 0xffdcdcdc;
inline constexpr QRgb TextColour = 0xff202020;

/// Where the parts of the picture go, in pixels, and the axes laid onto them.
struct Layout {
    QRectF Title;
    /// The plot areas of the two panels.
    QRectF Spectrum;
    QRectF Phase;
    /// Frequency in Hz across both panels.
    Axis Frequency;
    /// Report amplitudes up the top panel, in dB re full scale.
    Axis Amplitude;
    /// Range sums up the top panel, on its right-hand side.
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

/// The layout of report's picture at the options' size.
Layout LayOut(const Report& report, const PlotOptions& options);

/// Draws the whole picture with painter, which paints on a device of the options' size.
void DrawReport(QPainter& painter, const Report& report, const PlotOptions& options);

}  // namespace plot
