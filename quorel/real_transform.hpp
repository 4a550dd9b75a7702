// The real-to-complex transform of one size, planned with FFTW.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include <fftw3.h>

#include "packed_real.hpp"
#include "quorel/quorel.h"

namespace quorel {

/// Destroys an FFTW plan.
struct FftwPlanDestroyer {
    void operator()(fftw_plan plan) const noexcept;
};

using FftwPlan = std::unique_ptr<std::remove_pointer_t<fftw_plan>, FftwPlanDestroyer>;

/// Transforms n real samples into the bins 0 .. (n+1)/2 - 1 of their spectrum, in the caller's
/// buffer alone. An even n has one bin more than the buffer holds, the Nyquist bin: the samples
/// are copied into the buffer as n/2 complex pairs, transformed there in place by a complex FFT
/// of n/2 points, and unpacked into the wanted bins. An odd n has exactly the buffer's bins,
/// which FFTW's real transform writes straight into it. Plans are made with FFTW_ESTIMATE,
/// which leaves the arrays untouched, against the first buffers of each alignment class: one
/// for buffers aligned as FFTW's own memory, one FFTW_UNALIGNED for the rest.
class RealTransform {
  public:
    /// A transform of n >= 1 samples; null when n < 1 or memory is short.
    static std::unique_ptr<RealTransform> Create(int32_t n);

    /// Transforms in (n samples, left unchanged) into out ((n+1)/2 bins); false when FFTW
    /// cannot plan.
    bool run(const double* in, QuorelComplex* out);

  private:
    explicit RealTransform(int32_t n);
    fftw_plan planFor(double* in, fftw_complex* out);

    int32_t n_;
    std::optional<PackedRealTwiddles> twiddles_;  // even n only
    FftwPlan aligned_;
    FftwPlan unaligned_;
    std::mutex mutex_;  // guards the lazily made plans
};

}  // namespace quorel
