#include "packed_real.h"

#include <cmath>
#include <numbers>

namespace quorel {

namespace {

// exp(-2 pi i t / n) from long double sine and cosine, rounded once to double.
QuorelComplex Twiddle(std::size_t t, std::size_t n) {
    const long double angle = 2 * std::numbers::pi_v<long double> * static_cast<long double>(t) /
                              static_cast<long double>(n);
    return {static_cast<double>(std::cos(angle)), static_cast<double>(-std::sin(angle))};
}

}  // namespace

PackedRealTwiddles::PackedRealTwiddles(std::size_t n) {
    const std::size_t count = n / 4 + 1;
    step_ = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    fine_.reserve(step_);
    for (std::size_t t = 0; t < step_; ++t) fine_.push_back(Twiddle(t, n));
    const std::size_t coarseCount = (count + step_ - 1) / step_;
    coarse_.reserve(coarseCount);
    for (std::size_t h = 0; h < coarseCount; ++h) coarse_.push_back(Twiddle(h * step_, n));
}

void UnpackHalfSpectrum(QuorelComplex* z, std::size_t m, const PackedRealTwiddles& twiddles) {
    z[0] = {z[0].re + z[0].im, 0.0};
    // With E = (z[k] + conj z[m-k]) / 2, O = (z[k] - conj z[m-k]) / 2 and P = w^k O:
    // X[k] = E - iP and, since w^(m-k) = -conj w^k, X[m-k] = conj E - i conj P. The middle
    // pair of an even m is one bin, which both formulas give alike.
    const std::size_t last = m / 2;
    const std::size_t step = twiddles.Step();
    std::size_t k = 1;
    for (std::size_t hi = 0; k <= last; ++hi) {
        const QuorelComplex c = twiddles.Coarse(hi);
        for (std::size_t lo = hi == 0 ? 1 : 0; lo < step && k <= last; ++lo, ++k) {
            const QuorelComplex f = twiddles.Fine(lo);
            const double wr = c.re * f.re - c.im * f.im;
            const double wi = c.re * f.im + c.im * f.re;
            QuorelComplex& low = z[k];
            QuorelComplex& high = z[m - k];
            const double er = 0.5 * (low.re + high.re);
            const double ei = 0.5 * (low.im - high.im);
            const double odr = 0.5 * (low.re - high.re);
            const double odi = 0.5 * (low.im + high.im);
            const double pr = wr * odr - wi * odi;
            const double pi = wr * odi + wi * odr;
            low = {er + pi, ei - pr};
            high = {er - pi, -ei - pr};
        }
    }
}

}  // namespace quorel
