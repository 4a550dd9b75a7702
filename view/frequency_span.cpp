#include "view/frequency_span.h"

#include <algorithm>
#include <cmath>

namespace view {

namespace {
// The narrowest view, as a part of everything: a few bins of the largest transforms still fill
// the width.
constexpr double NarrowestPart = 1e-9;
}  // namespace

FrequencySpan::FrequencySpan(double low, double high, double lowestLog) {
    SetLimits(low, high, lowestLog);
}

void FrequencySpan::SetLimits(double low, double high, double lowestLog) {
    limitLow_ = std::max(0.0, low);
    limitHigh_ = std::max(high, limitLow_ + 1e-9);
    lowestLog_ = std::clamp(lowestLog, 1e-9, limitHigh_ / 2);
    Reset();
}

void FrequencySpan::SetLogarithmic(bool log) {
    log_ = log;
    Reset();
}

double FrequencySpan::Linear(double frequency) const {
    return log_ ? std::log10(std::max(frequency, lowestLog_)) : frequency;
}

double FrequencySpan::Unlinear(double value) const { return log_ ? std::pow(10.0, value) : value; }

double FrequencySpan::At(double fraction) const {
    const double low = Linear(low_);
    return Unlinear(low + fraction * (Linear(high_) - low));
}

double FrequencySpan::FractionOf(double frequency) const {
    const double low = Linear(low_);
    return (Linear(frequency) - low) / (Linear(high_) - low);
}

void FrequencySpan::Show(double low, double high) {
    const double limitLow = Linear(LimitLow());
    const double limitHigh = Linear(limitHigh_);
    const double full = limitHigh - limitLow;
    double width = std::clamp(high - low, full * NarrowestPart, full);
    const double middle = (low + high) / 2;
    low = std::clamp(middle - width / 2, limitLow, limitHigh - width);
    // Within rounding of an end is at the end, so that zooming back out shows everything.
    const double slack = full * 1e-12;
    low_ = low <= limitLow + slack ? LimitLow() : Unlinear(low);
    high_ = low + width >= limitHigh - slack ? limitHigh_ : Unlinear(low + width);
}

void FrequencySpan::ZoomAround(double fraction, double factor) {
    if (!(factor > 0)) return;
    const double low = Linear(low_);
    const double high = Linear(high_);
    const double anchor = low + fraction * (high - low);
    const double width = (high - low) / factor;
    const double limitWidth = Linear(limitHigh_) - Linear(LimitLow());
    const double clamped = std::clamp(width, limitWidth * NarrowestPart, limitWidth);
    // The anchor keeps its place on the width unless the limits push the view aside.
    const double newLow = anchor - fraction * clamped;
    Show(newLow, newLow + clamped);
}

void FrequencySpan::Pan(double fraction) {
    const double low = Linear(low_);
    const double high = Linear(high_);
    const double shift = fraction * (high - low);
    Show(low + shift, high + shift);
}

void FrequencySpan::ZoomToFractions(double from, double to) {
    if (std::abs(to - from) < 1e-3) return;
    const double low = Linear(low_);
    const double high = Linear(high_);
    const double a = low + std::min(from, to) * (high - low);
    const double b = low + std::max(from, to) * (high - low);
    Show(a, b);
}

void FrequencySpan::CentreOn(double frequency) {
    const double half = (Linear(high_) - Linear(low_)) / 2;
    const double middle = Linear(frequency);
    Show(middle - half, middle + half);
}

void FrequencySpan::Reset() {
    low_ = LimitLow();
    high_ = limitHigh_;
}

bool FrequencySpan::ShowsAll() const { return low_ == LimitLow() && high_ == limitHigh_; }

}  // namespace view
