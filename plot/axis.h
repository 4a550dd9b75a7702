// Value axes of the picture: nice tick values and the mapping from values to pixels.
#pragma once

#include <string>
#include <vector>

namespace plot {

/// How an axis spaces its values.
enum class AxisScale {
    /// Equal steps of the value take equal pixels.
    Linear,
    /// Equal ratios take equal pixels; the range must be above 0.
    Logarithmic,
    /// The range is in dB; the values mapped are report amplitudes, where 100 is a full-scale
    /// sine (0 dB), shown as 20 log10(A / 100).
    Decibel,
};

/// One tick: where it goes and what it says (an empty label for a minor tick).
struct Tick {
    /// In the axis's unit: dB on a Decibel axis.
    double Value = 0;
    double Pixel = 0;
    std::string Label;
};

/// dB relative to full scale of a report amplitude; -infinity for 0.
double Decibels(double amplitude);

/// The step of 1, 2 or 5 times a power of ten that divides span into at most maxSteps steps.
double NiceStep(double span, int maxSteps);

/// The text of a tick value on an axis whose labels are step apart: no more decimals than the
/// step needs, and no minus on zero.
std::string TickLabel(double value, double step);

/// One axis: the value range [Low, High] laid onto pixels from pixelLow (at Low) to pixelHigh
/// (at High); pixelHigh may be the smaller, as on a vertical axis.
class Axis {
  public:
    Axis(AxisScale scale, double low, double high, double pixelLow, double pixelHigh);

    /// The same axis with its range widened to whole steps of a nice linear step (Linear and
    /// Decibel only; a Logarithmic range is kept).
    static Axis Nice(AxisScale scale, double low, double high, double pixelLow, double pixelHigh,
                     int maxSteps);

    AxisScale Scale() const { return scale_; }
    double Low() const { return low_; }
    double High() const { return high_; }
    double PixelLow() const { return pixelLow_; }
    double PixelHigh() const { return pixelHigh_; }

    /// The pixel of value, not clamped; a value the scale cannot show (0 on a Logarithmic or
    /// Decibel axis) goes to -infinity's side, beyond PixelLow.
    double ToPixel(double value) const;
    /// The value at pixel, in the unit that ToPixel takes.
    double FromPixel(double pixel) const;
    /// Ticks inside the range, labelled ones on nice values; a Logarithmic axis adds unlabelled
    /// ticks at 2 to 9 times each power of ten.
    std::vector<Tick> Ticks(int maxSteps) const;

  private:
    /// The value in the unit that the pixels are linear in.
    double Linearised(double value) const;

    AxisScale scale_;
    double low_, high_;
    double pixelLow_, pixelHigh_;
    double linearLow_, linearHigh_;
};

}  // namespace plot
