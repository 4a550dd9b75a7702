#include "measurement/smoothing.h"

#include <cmath>

namespace measurement {
namespace {

template <typename Value>
void Smooth(std::vector<Value>& values, int fraction) {
    if (fraction <= 0 || values.size() < 2) return;
    const auto count = static_cast<long>(values.size());
    // Running sums make each bin's mean two look-ups, whatever the width.
    std::vector<Value> sums(values.size() + 1, Value{});
    for (long k = 0; k < count; ++k) sums[k + 1] = sums[k] + values[k];
    const double ratio = std::exp2(1.0 / (2.0 * fraction));
    std::vector<Value> smoothed(values.size());
    smoothed[0] = values[0];
    for (long k = 1; k < count; ++k) {
        long low = std::max(1L, static_cast<long>(std::ceil(k / ratio - 1e-9)));
        long high = std::min(count - 1, static_cast<long>(std::floor(k * ratio + 1e-9)));
        smoothed[k] = (sums[high + 1] - sums[low]) / static_cast<double>(high - low + 1);
    }
    values.swap(smoothed);
}

}  // namespace

void SmoothOctaveFraction(std::vector<double>& values, int fraction) { Smooth(values, fraction); }

void SmoothOctaveFraction(std::vector<std::complex<double>>& values, int fraction) {
    Smooth(values, fraction);
}

}  // namespace measurement
