#include "quorel/transform/real_transform.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "base/headroom.h"

#include "quorel/transform/packed_real.h"

namespace quorel {

static_assert(offsetof(QuorelComplex, im) == sizeof(double));
static_assert(sizeof(QuorelComplex) == 2 * sizeof(double));

namespace {

bool Aligned(const void* buffer) {
    return fftw_alignment_of(static_cast<double*>(const_cast<void*>(buffer))) == 0;
}

// The n samples, read as n/2 complex values x[2j] + i x[2j+1], fill the buffer exactly; in
// place they are there already.
void CopyPairs(const double* in, QuorelComplex* out, std::size_t half) {
    if (static_cast<const void*>(in) != static_cast<const void*>(out)) {
        std::memcpy(out, in, half * sizeof(QuorelComplex));
    }
}

}  // namespace

std::unique_ptr<RealTransform> RealTransform::Create(int32_t n) {
    if (n < 1) return nullptr;
    try {
        return std::unique_ptr<RealTransform>(new RealTransform(n));
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return nullptr;
    }
}

RealTransform::RealTransform(int32_t n) : n_(n) {
    if (n % 2 == 0) twiddles_.emplace(PackedRealRoots(static_cast<std::size_t>(n)));
    if (NeedsChirp(Length(), !twiddles_)) {
        const auto bins = static_cast<std::size_t>(n / 2 + n % 2);
        chirp_ = twiddles_ ? ChirpTransform::Create(Length(), bins)
                           : ChirpTransform::Create(Length(), bins, bins);
        if (!chirp_) throw std::bad_alloc();
    }
}

std::size_t RealTransform::Length() const {
    return static_cast<std::size_t>(twiddles_ ? n_ / 2 : n_);
}

fftw_plan RealTransform::PlanFor(double* in, fftw_complex* out) {
    const bool even = twiddles_.has_value();
    const bool aligned = Aligned(out) && (even || Aligned(in));
    std::lock_guard lock(mutex_);
    FftwPlan& plan = aligned ? aligned_ : unaligned_;
    if (!plan) {
        unsigned flags = FFTW_ESTIMATE;
        if (!aligned) flags |= FFTW_UNALIGNED;
        plan = MakePlan([&] {
            return even ? fftw_plan_dft_1d(n_ / 2, out, out, FFTW_FORWARD, flags)
                        : fftw_plan_dft_r2c_1d(n_, in, out, flags | FFTW_PRESERVE_INPUT);
        });
    }
    return plan.get();
}

bool RealTransform::Run(const double* in, QuorelComplex* out) {
    // An odd n's real transform reads its input after writing bins over it: in place, the
    // samples go through a copy of their own.
    if (n_ % 2 != 0 && static_cast<const void*>(in) == static_cast<const void*>(out)) {
        return RunOddInPlace(out);
    }
    // FFTW takes a non-const input; an out-of-place r2c plan with FFTW_PRESERVE_INPUT never
    // writes to it, and FFTW_ESTIMATE planning does not touch it either.
    double* input = const_cast<double*>(in);
    auto* bins = reinterpret_cast<fftw_complex*>(out);
    const auto half = static_cast<std::size_t>(n_) / 2;
    if (chirp_) {
        if (!twiddles_) return chirp_->RunOddReal(in, out);
        CopyPairs(in, out, half);
        if (!chirp_->Run(out, out)) return false;
        UnpackHalfSpectrum(out, half, *twiddles_);
        return true;
    }
    // FFTW ends the process when its own allocation fails: it is not let run short.
    if (!base::HasHeadroom(FftwHeadroom(Length()))) {
        errno = ENOMEM;
        return false;
    }
    fftw_plan plan = PlanFor(input, bins);
    if (plan == nullptr) return false;
    if (!twiddles_) {
        fftw_execute_dft_r2c(plan, input, bins);
        return true;
    }
    CopyPairs(in, out, half);
    fftw_execute_dft(plan, bins, bins);
    UnpackHalfSpectrum(out, half, *twiddles_);
    return true;
}

bool RealTransform::RunOddInPlace(QuorelComplex* buffer) {
    std::vector<double> samples;
    try {
        const auto* first = reinterpret_cast<const double*>(buffer);
        samples.assign(first, first + n_);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return false;
    }
    return Run(samples.data(), buffer);
}

}  // namespace quorel
