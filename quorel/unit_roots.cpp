#include "unit_roots.h"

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

}  // namespace

UnitRoots::UnitRoots(std::size_t n) {
    while ((std::size_t{1} << (2 * shift_)) < n) ++shift_;
    const std::size_t step = std::size_t{1} << shift_;
    mask_ = step - 1;
    fine_.resize(step);
    for (std::size_t b = 0; b < step; ++b) fine_[b] = Root(b, n);
    coarse_.resize((n + step - 1) / step + 1);
    for (std::size_t a = 0; a < coarse_.size(); ++a) coarse_[a] = Root(a * step, n);
}

}  // namespace quorel
