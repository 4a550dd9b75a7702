// The real-to-complex transform of one size, planned with FFTW.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include <fftw3.h>

#include "quorel/quorel.h"
#include "quorel/transform/chirp_transform.h"
#include "quorel/transform/fftw_plans.h"
#include "quorel/transform/unit_roots.h"

namespace quorel {

/// Transforms n real samples into the bins 0 .. (n+1)/2 - 1 of their spectrum, in the caller's
/// buffer alone. An even n has one bin more than the buffer holds, the Nyquist bin: the samples
/// are copied into the buffer as n/2 complex pairs, transformed there in place by a complex FFT
/// of n/2 points, and unpacked into the wanted bins. An odd n has exactly the buffer's bins,
/// which FFTW's real transform writes straight into it. Plans are made with FFTW_ESTIMATE,
/// which leaves the arrays untouched, against the first buffers of each alignment class: one
/// for buffers aligned as FFTW's own memory, one FFTW_UNALIGNED for the rest. A complex length
/// for which FFTW's own algorithms take longer than the chirp (NeedsChirp) goes through a
/// ChirpTransform instead.
class RealTransform {
  public:
    /// A transform of n >= 1 samples; null when n < 1 or memory is short (errno ENOMEM).
    static std::unique_ptr<RealTransform> Create(int32_t n);

    /// Transforms in (n samples, left unchanged) into out ((n+1)/2 bins); false when FFTW
    /// cannot plan or memory is short (errno ENOMEM). out may be in itself (n + n%2 doubles),
    /// whose samples the bins then replace.
    bool Run(const double* in, QuorelComplex* out);

  private:
    explicit RealTransform(int32_t n);
    fftw_plan PlanFor(double* in, fftw_complex* out);
    /// Run with the buffer as both input and output, for an odd n.
    bool RunOddInPlace(QuorelComplex* buffer);
    /// Points of the complex transform: n/2 for an even n, n for an odd one.
    std::size_t Length() const;

    int32_t n_;
    std::optional<UnitRoots> twiddles_;      // even n only: PackedRealRoots
    std::unique_ptr<ChirpTransform> chirp_;  // lengths with a large prime factor only
    FftwPlan aligned_;
    FftwPlan unaligned_;
    std::mutex mutex_;  // guards the lazily made plans
};

}  // namespace quorel
