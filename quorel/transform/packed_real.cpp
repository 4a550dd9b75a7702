#include "quorel/transform/packed_real.h"

#include <cmath>

#include "quorel/transform/complex_product.h"

namespace quorel {

UnitRoots PackedRealRoots(std::size_t n) {
    const std::size_t count = n / 4 + 1;
    const auto step = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    return UnitRoots(n, count, step);
}

void UnpackHalfSpectrum(QuorelComplex* z, std::size_t m, const UnitRoots& roots) {
    z[0] = {z[0].re + z[0].im, 0.0};
    // With E = (z[k] + conj z[m-k]) / 2, O = (z[k] - conj z[m-k]) / 2 and P = w^k O:
    // X[k] = E - iP and, since w^(m-k) = -conj w^k, X[m-k] = conj E - i conj P. The middle
    // pair of an even m is one bin, which both formulas give alike.
    const std::size_t last = m / 2;
    const std::size_t step = roots.Step();
    std::size_t k = 1;
    for (std::size_t hi = 0; k <= last; ++hi) {
        const QuorelComplex& coarse = roots.Coarse(hi);
        for (std::size_t lo = hi == 0 ? 1 : 0; lo < step && k <= last; ++lo, ++k) {
            const QuorelComplex w = Times(coarse, roots.Fine(lo));
            QuorelComplex& low = z[k];
            QuorelComplex& high = z[m - k];
            const QuorelComplex even = {0.5 * (low.re + high.re), 0.5 * (low.im - high.im)};
            const QuorelComplex p = Times(w, {0.5 * (low.re - high.re), 0.5 * (low.im + high.im)});
            low = {even.re + p.im, even.im - p.re};
            high = {even.re - p.im, -even.im - p.re};
        }
    }
}

}  // namespace quorel
