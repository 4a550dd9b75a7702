#include "quorel/transform/unit_roots.h"

#include <bit>
#include <cmath>
#include <numbers>

namespace quorel {

namespace {

QuorelComplex Root(std::size_t q, std::size_t n) {
    // The angle in long double, so that the table entries are the exact roots to a rounding.
    const long double angle =
        -2.0L * std::numbers::pi_v<long double> * static_cast<long double>(q) / n;
    return {static_cast<double>(std::cos(angle)), static_cast<double>(std::sin(angle))};
}

// The power of two at or above sqrt(n).
std::size_t PowerOfTwoStep(std::size_t n) {
    unsigned shift = 0;
    while ((std::size_t{1} << (2 * shift)) < n) ++shift;
    return std::size_t{1} << shift;
}

}  // namespace

UnitRoots::UnitRoots(std::size_t n) : UnitRoots(n, n + 1, PowerOfTwoStep(n)) {}

UnitRoots::UnitRoots(std::size_t n, std::size_t count, std::size_t step) {
    if (std::has_single_bit(step)) {
        shift_ = static_cast<unsigned>(std::countr_zero(step));
        mask_ = step - 1;
    }
    fine_.reserve(step);
    for (std::size_t b = 0; b < step; ++b) fine_.push_back(Root(b, n));
    const std::size_t coarseCount = (count + step - 1) / step;
    coarse_.reserve(coarseCount);
    for (std::size_t a = 0; a < coarseCount; ++a) coarse_.push_back(Root(a * step, n));
}

}  // namespace quorel
