// Window functions, applied in place.
#include "quorel/quorel.h"

#include <cmath>
#include <cstddef>
#include <numbers>

#include "quorel/export.h"

namespace {

// Multiplies samples by weight(x / M) for x = 0 .. n-1, M = n - 1. Each weight is computed
// once for x and its mirror M - x, which halves the work and makes the window exactly
// symmetric. A single sample gets the weight 1.
template <class Weight>
int32_t ApplySymmetric(double* samples, int32_t n, Weight weight) {
    if (samples == nullptr || n < 1) return -1;
    if (n == 1) return 0;
    const std::size_t last = static_cast<std::size_t>(n) - 1;
    const double m = static_cast<double>(last);
    for (std::size_t x = 0, mirror = last; x <= mirror; ++x, --mirror) {
        const double w = weight(static_cast<double>(x) / m);
        samples[x] *= w;
        if (mirror != x) samples[mirror] *= w;
    }
    return 0;
}

constexpr double TwoPi = 2 * std::numbers::pi;

}  // namespace

QUOREL_API int32_t WinHamming(double* samples, int32_t n) {
    return ApplySymmetric(samples, n, [](double t) { return 0.54 - 0.46 * std::cos(TwoPi * t); });
}

QUOREL_API int32_t WinHanning(double* samples, int32_t n) {
    return ApplySymmetric(samples, n, [](double t) { return 0.5 - 0.5 * std::cos(TwoPi * t); });
}

QUOREL_API int32_t WinTriangular(double* samples, int32_t n) {
    return ApplySymmetric(samples, n, [](double t) { return 1 - std::fabs(2 * t - 1); });
}

QUOREL_API int32_t WinWelch(double* samples, int32_t n) {
    return ApplySymmetric(samples, n, [](double t) {
        const double u = 2 * t - 1;
        return 1 - u * u;
    });
}
