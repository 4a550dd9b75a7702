#include "plot/axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace plot {

double Decibels(double amplitude) { return 20 * std::log10(amplitude / 100); }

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
    if (step > 0 && step < 1) decimals = static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    // A value within rounding of 0 is 0, without a minus.
    if (std::fabs(value) < step * 1e-6) value = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

Axis::Axis(AxisScale scale, double low, double high, double pixelLow, double pixelHigh)
    : scale_(scale), low_(low), high_(high), pixelLow_(pixelLow), pixelHigh_(pixelHigh) {
    linearLow_ = scale_ == AxisScale::Logarithmic ? std::log10(low_) : low_;
    linearHigh_ = scale_ == AxisScale::Logarithmic ? std::log10(high_) : high_;
}

Axis Axis::Nice(AxisScale scale, double low, double high, double pixelLow, double pixelHigh,
                int maxSteps) {
    if (scale == AxisScale::Logarithmic) return Axis(scale, low, high, pixelLow, pixelHigh);
    if (!(high > low)) {
        // A single value: a range around it that still has steps.
        const double half = std::max(std::fabs(low) * 0.1, 1.0);
        low -= half;
        high += half;
    }
    const double step = NiceStep(high - low, maxSteps);
    const double niceLow = std::floor(low / step + 1e-9) * step;
    const double niceHigh = std::ceil(high / step - 1e-9) * step;
    return Axis(scale, niceLow, niceHigh, pixelLow, pixelHigh);
}

double Axis::Linearised(double value) const {
    switch (scale_) {
        case AxisScale::Linear:
            return value;
        case AxisScale::Logarithmic:
            return value > 0 ? std::log10(value) : -std::numeric_limits<double>::infinity();
        case AxisScale::Decibel:
            return value > 0 ? Decibels(value) : -std::numeric_limits<double>::infinity();
    }
    return value;
}

double Axis::ToPixel(double value) const {
    const double linear = Linearised(value);
    if (std::isinf(linear) && linear < 0) {
        return pixelLow_ < pixelHigh_ ? -std::numeric_limits<double>::infinity()
                                      : std::numeric_limits<double>::infinity();
    }
    const double span = linearHigh_ - linearLow_;
    if (!(span != 0)) return pixelLow_;
    return pixelLow_ + (linear - linearLow_) / span * (pixelHigh_ - pixelLow_);
}

double Axis::FromPixel(double pixel) const {
    const double pixels = pixelHigh_ - pixelLow_;
    const double linear =
        pixels == 0 ? linearLow_
                    : linearLow_ + (pixel - pixelLow_) / pixels * (linearHigh_ - linearLow_);
    switch (scale_) {
        case AxisScale::Linear:
            return linear;
        case AxisScale::Logarithmic:
            return std::pow(10.0, linear);
        case AxisScale::Decibel:
            return 100 * std::pow(10.0, linear / 20);
    }
    return linear;
}

std::vector<Tick> Axis::Ticks(int maxSteps) const {
    std::vector<Tick> ticks;
    const double lowest = std::min(linearLow_, linearHigh_);
    const double highest = std::max(linearLow_, linearHigh_);
    const double slack = (highest - lowest) * 1e-9;
    auto pixelOfLinear = [&](double linear) {
        return pixelLow_ +
               (linear - linearLow_) / (linearHigh_ - linearLow_) * (pixelHigh_ - pixelLow_);
    };
    if (!(highest > lowest)) return ticks;

    if (scale_ != AxisScale::Logarithmic) {
        const double step = NiceStep(highest - lowest, maxSteps);
        for (double k = std::ceil(lowest / step - 1e-9); k * step <= highest + slack; ++k) {
            const double value = k * step;
            ticks.push_back({value, pixelOfLinear(value), TickLabel(value, step)});
        }
        return ticks;
    }

    // Powers of ten are labelled; with few decades 2 and 5 times them too.
    const double decades = highest - lowest;
    const bool labelTwoAndFive = decades <= 3;
    for (double power = std::floor(lowest); power <= std::ceil(highest); ++power) {
        const double base = std::pow(10.0, power);
        for (int factor = 1; factor <= 9; ++factor) {
            const double value = factor * base;
            const double linear = std::log10(value);
            if (linear < lowest - slack || linear > highest + slack) continue;
            const bool labelled = factor == 1 || (labelTwoAndFive && (factor == 2 || factor == 5));
            ticks.push_back({value, pixelOfLinear(linear),
                             labelled ? TickLabel(value, std::min(base, 1.0)) : std::string()});
        }
    }
    return ticks;
}

}  // namespace plot
