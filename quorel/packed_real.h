// The spectrum of n real samples from the complex FFT of their n/2 pairs, for an even n.
#pragma once

#include <cstddef>
#include <vector>

#include "quorel/quorel.h"

namespace quorel {

/// exp(-2 pi i k / n) for 0 <= k <= n/4, the twiddles that UnpackHalfSpectrum needs, held as a
/// coarse and a fine table of about sqrt(n/4) values each whose product is the twiddle: a
/// few ulps from the exact value at any n, in a few kilobytes where a full table takes n/4.
class PackedRealTwiddles {
  public:
    /// Tables for an even n >= 2.
    explicit PackedRealTwiddles(std::size_t n);

    /// Entries in the fine table: twiddle k is Coarse(k / Step()) * Fine(k % Step()).
    std::size_t Step() const { return step_; }
    const QuorelComplex& Coarse(std::size_t index) const { return coarse_[index]; }
    const QuorelComplex& Fine(std::size_t index) const { return fine_[index]; }

  private:
    std::size_t step_;
    std::vector<QuorelComplex> coarse_;
    std::vector<QuorelComplex> fine_;
};

/// Turns z, the unnormalised forward FFT of the m = n/2 values x[2j] + i x[2j+1], in place into
/// bins 0 .. m-1 of the spectrum of the real samples x, pairing bin k with bin m-k. Bin 0 is
/// Re z[0] + Im z[0]; the Nyquist bin, which would need an (m+1)-th slot, is not formed.
void UnpackHalfSpectrum(QuorelComplex* z, std::size_t m, const PackedRealTwiddles& twiddles);

}  // namespace quorel
