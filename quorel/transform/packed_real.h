// The spectrum of n real samples from the complex FFT of their n/2 pairs, for an even n.
#pragma once

#include <cstddef>

#include "quorel/quorel.h"
#include "quorel/transform/unit_roots.h"

namespace quorel {

/// The roots that UnpackHalfSpectrum needs for an even n >= 2: exp(-2 pi i k / n) for
/// 0 <= k <= n/4, about sqrt(n/4) values in each table.
UnitRoots PackedRealRoots(std::size_t n);

/// Turns z, the unnormalised forward FFT of the m = n/2 values x[2j] + i x[2j+1], in place into
/// bins 0 .. m-1 of the spectrum of the real samples x, pairing bin k with bin m-k. Bin 0 is
/// Re z[0] + Im z[0]; the Nyquist bin, which would need an (m+1)-th slot, is not formed. roots
/// are PackedRealRoots(n), read in order.
void UnpackHalfSpectrum(QuorelComplex* z, std::size_t m, const UnitRoots& roots);

}  // namespace quorel
