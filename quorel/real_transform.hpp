// The real-to-complex transform of one size, planned with FFTW.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include <fftw3.h>

#include "quorel/quorel.h"

namespace quorel {

/// Frees memory from fftw_malloc.
struct FftwFree {
    void operator()(void* memory) const noexcept { fftw_free(memory); }
};

/// Destroys an FFTW plan.
struct FftwPlanDestroyer {
    void operator()(fftw_plan plan) const noexcept;
};

using FftwPlan = std::unique_ptr<std::remove_pointer_t<fftw_plan>, FftwPlanDestroyer>;

/// Transforms n real samples into the bins 0 .. (n+1)/2 - 1 of their spectrum. FFTW writes
/// n/2 + 1 bins, one more than the caller's buffer holds for an even n, so each transform goes
/// into an internal buffer of that size and the caller's share is copied out. Plans are made
/// with FFTW_ESTIMATE, which leaves the arrays untouched, against the first input of each
/// alignment class: one for inputs aligned as FFTW's own memory, one FFTW_UNALIGNED for the rest.
class RealTransform {
  public:
    /// A transform of n >= 1 samples; null when n < 1 or memory is short.
    static std::unique_ptr<RealTransform> Create(int32_t n);

    /// Transforms in (n samples, left unchanged) into out ((n+1)/2 bins); false when FFTW
    /// cannot plan.
    bool run(const double* in, QuorelComplex* out);

  private:
    RealTransform(int32_t n, std::unique_ptr<fftw_complex, FftwFree> bins);
    fftw_plan planFor(double* in);

    int32_t n_;
    std::unique_ptr<fftw_complex, FftwFree> bins_;  // n/2 + 1 values
    FftwPlan aligned_;
    FftwPlan unaligned_;
    std::mutex mutex_;  // guards bins_ and the lazily made plans
};

}  // namespace quorel
