#include "render/axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace render {

namespace {

/// Whether [low, high] can be an axis's range: finite, with a finite, non-zero span.
bool UsableRange(double low, double high) {
    return std::isfinite(low) && std::isfinite(high) && high > low && std::isfinite(high - low);
}

/// A tick label of the logarithmic axis: thousands with a k, as "2k" and "50k".
std::string LogLabel(double value) {
    if (value >= 1000) return TickLabel(value / 1000, std::min(value / 1000, 1.0)) + "k";
    return TickLabel(value, std::min(value, 1.0));
}

}  // namespace

double NiceStep(double span, int maxSteps) {
    if (!(span > 0) || maxSteps < 1 || !std::isfinite(span)) return 1;
    const double raw = span / maxSteps;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        // A little slack, so that a span of exactly maxSteps steps is not pushed to the next.
        if (factor * power >= raw * (1 - 1e-9)) return factor * power;
    }
    return 10 * power;
}

std::string TickLabel(double value, double step) {
    int decimals = 0;
    if (step > 0 && step < 1) {
        decimals = std::min(20, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    }
    // A value within rounding of 0 is 0, without a minus.
    if (std::fabs(value) < step * 1e-6) value = 0;
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

Axis::Axis(AxisScale scale, double low, double high, double pixelLow, double pixelHigh)
    : logarithmic_(scale == AxisScale::Logarithmic),
      low_(low),
      high_(high),
      pixelLow_(std::isfinite(pixelLow) ? pixelLow : 0),
      pixelHigh_(std::isfinite(pixelHigh) ? pixelHigh : 1) {
    if (logarithmic_ && !(low_ > 0 && UsableRange(std::log10(low_), std::log10(high_)))) {
        low_ = 1;
        high_ = 10;
    }
    if (!logarithmic_ && !UsableRange(low_, high_)) {
        low_ = 0;
        high_ = 1;
    }
    linearLow_ = logarithmic_ ? std::log10(low_) : low_;
    linearHigh_ = logarithmic_ ? std::log10(high_) : high_;
}

Axis Axis::Nice(AxisScale scale, double low, double high, double pixelLow, double pixelHigh,
                int maxSteps) {
    if (scale == AxisScale::Logarithmic) return Axis(scale, low, high, pixelLow, pixelHigh);
    if (std::isfinite(low) && std::isfinite(high) && !(high > low)) {
        // A single value: a range around it that still has steps.
        const double half = std::max(std::fabs(low) * 0.1, 1.0);
        low -= half;
        high += half;
    }
    if (!UsableRange(low, high)) return Axis(scale, low, high, pixelLow, pixelHigh);
    const double step = NiceStep(high - low, maxSteps);
    const double niceLow = std::floor(low / step + 1e-9) * step;
    const double niceHigh = std::ceil(high / step - 1e-9) * step;
    if (!UsableRange(niceLow, niceHigh)) return Axis(scale, low, high, pixelLow, pixelHigh);
    return Axis(scale, niceLow, niceHigh, pixelLow, pixelHigh);
}

double Axis::Linearised(double value) const {
    if (!logarithmic_) return value;
    return value > 0 ? std::log10(value) : -std::numeric_limits<double>::infinity();
}

double Axis::PixelOfLinear(double linear) const {
    return pixelLow_ +
           (linear - linearLow_) / (linearHigh_ - linearLow_) * (pixelHigh_ - pixelLow_);
}

double Axis::ToPixel(double value) const {
    const double linear = Linearised(value);
    if (std::isinf(linear)) {
        const bool towardsLow = linear < 0;
        return (towardsLow == (pixelLow_ < pixelHigh_)) ? -std::numeric_limits<double>::infinity()
                                                        : std::numeric_limits<double>::infinity();
    }
    return PixelOfLinear(linear);
}

double Axis::FromPixel(double pixel) const {
    const double pixels = pixelHigh_ - pixelLow_;
    const double linear =
        pixels == 0 ? linearLow_
                    : linearLow_ + (pixel - pixelLow_) / pixels * (linearHigh_ - linearLow_);
    return logarithmic_ ? std::pow(10.0, linear) : linear;
}

std::vector<Tick> Axis::Ticks(int maxSteps) const {
    std::vector<Tick> ticks;
    const double lowest = linearLow_;
    const double highest = linearHigh_;
    const double slack = (highest - lowest) * 1e-9;
    maxSteps = std::clamp(maxSteps, 1, MaxTicks - 1);

    if (!logarithmic_) {
        const double step = NiceStep(highest - lowest, maxSteps);
        const double first = std::ceil(lowest / step - 1e-9);
        const double last = std::floor((highest + slack) / step);
        // Whole steps counted, not accumulated: the count is bounded by maxSteps + 1 whatever
        // the range's magnitude.
        for (double k = first; k <= last && ticks.size() < MaxTicks; ++k) {
            const double value = k * step;
            ticks.push_back({value, PixelOfLinear(value), TickLabel(value, step)});
        }
        return ticks;
    }

    const bool labelTwoAndFive = (highest - lowest) * 1.5 <= maxSteps;
    for (double power = std::floor(lowest); power <= std::ceil(highest); ++power) {
        const double base = std::pow(10.0, power);
        for (int factor = 1; factor <= 9 && ticks.size() < MaxTicks; ++factor) {
            const double value = factor * base;
            const double linear = std::log10(value);
            if (linear < lowest - slack || linear > highest + slack) continue;
            const bool labelled = factor == 1 || (labelTwoAndFive && (factor == 2 || factor == 5));
            ticks.push_back({value, PixelOfLinear(linear), labelled ? LogLabel(value) : ""});
        }
    }
    return ticks;
}

Axis LevelAxis(double lowest, double highest, double span, double pixelLow, double pixelHigh,
               int maxSteps) {
    double high = highest;
    double low = lowest;
    if (!std::isfinite(high)) high = 0, low = -span;
    low = std::max(low, high - span);
    if (high - low < 10) {
        const double middle = (high + low) / 2;
        high = middle + 5, low = middle - 5;
    }
    return Axis::Nice(AxisScale::Linear, low, high, pixelLow, pixelHigh, maxSteps);
}

}  // namespace render
