// Value axes of the picture: nice tick values and the mapping from values to pixels.
#pragma once

#include <string>
#include <vector>

namespace render {

/// How an axis spaces its values.
enum class AxisScale {
    /// Equal steps of the value take equal pixels.
    Linear,
    /// Equal ratios take equal pixels; the range must be above 0.
    Logarithmic,
};

/// One tick: where it goes and what it says (an empty label for a minor tick).
struct Tick {
    double Value = 0;
    double Pixel = 0;
    std::string Label;
};

/// The most ticks an axis gives, whatever its range and step.
inline constexpr int MaxTicks = 400;

/// The step of 1, 2 or 5 times a power of ten that divides span into at most maxSteps steps.
double NiceStep(double span, int maxSteps);

/// The text of a tick value on an axis whose labels are step apart: no more decimals than the
/// step needs, and no minus on zero.
std::string TickLabel(double value, double step);

/// One axis: the value range [Low, High] laid onto pixels from pixelLow (at Low) to pixelHigh
/// (at High); pixelHigh may be the smaller, as on a vertical axis. A range that is not finite,
/// empty, reversed, or (on a Logarithmic axis) not above 0 is replaced by [0, 1] ([1, 10]), so
/// that no value that reaches an axis makes its ticks or pixels unbounded.
class Axis {
  public:
    Axis(AxisScale scale, double low, double high, double pixelLow, double pixelHigh);

    /// The same axis with its range widened to whole steps of a nice linear step (Linear only; a
    /// Logarithmic range is kept).
    static Axis Nice(AxisScale scale, double low, double high, double pixelLow, double pixelHigh,
                     int maxSteps);

    double Low() const { return low_; }
    double High() const { return high_; }
    double PixelLow() const { return pixelLow_; }
    double PixelHigh() const { return pixelHigh_; }

    /// The pixel of value, not clamped; a value the scale cannot show (0 on a Logarithmic axis)
    /// goes to -infinity's side, beyond PixelLow; NaN stays NaN.
    double ToPixel(double value) const;
    /// The value at pixel.
    double FromPixel(double pixel) const;
    /// Ticks inside the range, at most MaxTicks, labelled ones on nice values. A Logarithmic
    /// axis labels 1, 2 and 5 times each power of ten (thousands as "2k") and adds unlabelled
    /// ticks at the other multiples; over more decades than maxSteps / 1.5 it labels only the
    /// powers.
    std::vector<Tick> Ticks(int maxSteps) const;

  private:
    /// The value in the unit that the pixels are linear in.
    double Linearised(double value) const;
    double PixelOfLinear(double linear) const;

    bool logarithmic_;
    double low_, high_;
    double pixelLow_, pixelHigh_;
    double linearLow_, linearHigh_;
};

/// A linear level axis from lowest to highest (the finite values' extremes; not finite: 0 down
/// to -span), no deeper than span under highest and at least 10 wide, widened to nice steps.
Axis LevelAxis(double lowest, double highest, double span, double pixelLow, double pixelHigh,
               int maxSteps);

}  // namespace render
