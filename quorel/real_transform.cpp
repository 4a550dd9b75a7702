#include "quorel/real_transform.hpp"

#include <cstddef>
#include <cstring>

namespace quorel {

static_assert(sizeof(QuorelComplex) == sizeof(fftw_complex));
static_assert(offsetof(QuorelComplex, im) == sizeof(double));

namespace {

// FFTW's planner and plan destruction share state across threads; execution does not.
std::mutex& PlannerMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

void FftwPlanDestroyer::operator()(fftw_plan plan) const noexcept {
    std::lock_guard lock(PlannerMutex());
    fftw_destroy_plan(plan);
}

std::unique_ptr<RealTransform> RealTransform::Create(int32_t n) {
    if (n < 1) return nullptr;
    const std::size_t binCount = static_cast<std::size_t>(n) / 2 + 1;
    std::unique_ptr<fftw_complex, FftwFree> bins(fftw_alloc_complex(binCount));
    if (!bins) return nullptr;
    return std::unique_ptr<RealTransform>(new RealTransform(n, std::move(bins)));
}

RealTransform::RealTransform(int32_t n, std::unique_ptr<fftw_complex, FftwFree> bins)
    : n_(n), bins_(std::move(bins)) {}

fftw_plan RealTransform::planFor(double* in) {
    const bool aligned =
        fftw_alignment_of(in) == fftw_alignment_of(reinterpret_cast<double*>(bins_.get()));
    FftwPlan& plan = aligned ? aligned_ : unaligned_;
    if (!plan) {
        unsigned flags = FFTW_ESTIMATE | FFTW_PRESERVE_INPUT;
        if (!aligned) flags |= FFTW_UNALIGNED;
        std::lock_guard lock(PlannerMutex());
        plan.reset(fftw_plan_dft_r2c_1d(n_, in, bins_.get(), flags));
    }
    return plan.get();
}

bool RealTransform::run(const double* in, QuorelComplex* out) {
    // FFTW takes a non-const input; an out-of-place r2c plan with FFTW_PRESERVE_INPUT never
    // writes to it, and FFTW_ESTIMATE planning does not touch it either.
    double* input = const_cast<double*>(in);
    std::lock_guard lock(mutex_);
    fftw_plan plan = planFor(input);
    if (plan == nullptr) return false;
    fftw_execute_dft_r2c(plan, input, bins_.get());
    const std::size_t callerBins = (static_cast<std::size_t>(n_) + 1) / 2;
    std::memcpy(out, bins_.get(), callerBins * sizeof(QuorelComplex));
    return true;
}

}  // namespace quorel
