#include "chirp_transform.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <mutex>
#include <new>
#include <numbers>

#include <sys/mman.h>

#include "headroom.h"

namespace quorel {

namespace {

QuorelComplex Root(std::size_t q, std::size_t n) {
    // The angle in long double, so that the table entries are the exact roots to a rounding.
    const long double angle =
        -2.0L * std::numbers::pi_v<long double> * static_cast<long double>(q) / n;
    return {static_cast<double>(std::cos(angle)), static_cast<double>(std::sin(angle))};
}

QuorelComplex Times(const QuorelComplex& a, const QuorelComplex& b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

bool IsPowerOfTwo(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }

constexpr std::size_t HugePage = std::size_t{2} << 20;

// GCC says __SANITIZE_ADDRESS__, clang __has_feature(address_sanitizer).
#if defined(__has_feature)
#define QUOREL_HAS_FEATURE(feature) __has_feature(feature)
#else
#define QUOREL_HAS_FEATURE(feature) 0
#endif
#if defined(__SANITIZE_ADDRESS__) || QUOREL_HAS_FEATURE(address_sanitizer)
constexpr bool OwnMappings = false;
#else
constexpr bool OwnMappings = true;
#endif
#undef QUOREL_HAS_FEATURE

}  // namespace

bool MappedComplexArray::Allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(fftw_complex);
    if (!OwnMappings) {
        memory_ = static_cast<fftw_complex*>(std::calloc(count, sizeof(fftw_complex)));
        return memory_ != nullptr;
    }
    // One huge page longer, so that the array can start on one; the ends are given back.
    const std::size_t length = (bytes + HugePage - 1) / HugePage * HugePage;
    void* reserved = ::mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserved == MAP_FAILED) return false;
    const auto base = reinterpret_cast<std::uintptr_t>(reserved);
    const std::uintptr_t start = (base + HugePage - 1) / HugePage * HugePage;
    if (start > base) ::munmap(reserved, start - base);
    if (base + HugePage > start) {
        ::munmap(reinterpret_cast<void*>(start + length), base + HugePage - start);
    }
    memory_ = reinterpret_cast<fftw_complex*>(start);
    length_ = length;
    // Only advice: without transparent huge pages the mapping works as well, in small pages.
    ::madvise(memory_, length_, MADV_HUGEPAGE);
    return true;
}

MappedComplexArray::~MappedComplexArray() {
    if (memory_ == nullptr) return;
    if (length_ != 0) {
        ::munmap(memory_, length_);
    } else {
        std::free(memory_);
    }
}

UnitRoots::UnitRoots(std::size_t n) {
    step_ = 1;
    while (step_ * step_ < n) ++step_;
    fine_.resize(step_);
    for (std::size_t b = 0; b < step_; ++b) fine_[b] = Root(b, n);
    coarse_.resize((n + step_ - 1) / step_ + 1);
    for (std::size_t a = 0; a < coarse_.size(); ++a) coarse_[a] = Root(a * step_, n);
}

QuorelComplex UnitRoots::operator()(std::size_t q) const {
    return Times(coarse_[q / step_], fine_[q % step_]);
}

bool NeedsChirp(std::size_t length) {
    std::size_t rest = length;
    for (std::size_t factor = 2; factor * factor <= rest; ++factor) {
        while (rest % factor == 0) rest /= factor;
        if (factor > ChirpPrimeLimit) return true;
    }
    return rest > ChirpPrimeLimit;
}

std::size_t FftwHeadroom(std::size_t n) {
    constexpr std::size_t Base = std::size_t{1} << 20;
    return IsPowerOfTwo(n) ? Base + n * 2 : Base + n * 2 * sizeof(fftw_complex);
}

std::unique_ptr<ChirpTransform> ChirpTransform::Create(std::size_t period, std::size_t inputs,
                                                       std::size_t outputs) {
    try {
        std::unique_ptr<ChirpTransform> transform(new ChirpTransform(period, inputs, outputs));
        if (transform->Prepare()) return transform;
    } catch (const std::bad_alloc&) {
    }
    errno = ENOMEM;
    return nullptr;
}

ChirpTransform::ChirpTransform(std::size_t period, std::size_t inputs, std::size_t outputs)
    : period_(period), inputs_(inputs), outputs_(outputs), size_(1), roots_(2 * period) {
    while (size_ < 2 * std::max(inputs, outputs) - 1) size_ *= 2;
}

ChirpTransform::~ChirpTransform() {
    std::lock_guard lock(PlannerMutex());
    if (forward_ != nullptr) fftw_destroy_plan(forward_);
    if (backward_ != nullptr) fftw_destroy_plan(backward_);
}

bool ChirpTransform::Prepare() {
    if (!work_.Allocate(size_) || !filter_.Allocate(size_ / 2 + 1) ||
        !HasHeadroom(2 * FftwHeadroom(size_))) {
        return false;
    }
    {
        std::lock_guard lock(PlannerMutex());
        forward_ = fftw_plan_dft_1d(static_cast<int>(size_), work_.get(), work_.get(), FFTW_FORWARD,
                                    FFTW_ESTIMATE);
        backward_ = fftw_plan_dft_1d(static_cast<int>(size_), work_.get(), work_.get(),
                                     FFTW_BACKWARD, FFTW_ESTIMATE);
    }
    if (forward_ == nullptr || backward_ == nullptr) return false;

    // The chirp exp(pi i t^2 / period) for |t| < max(inputs, outputs), laid out cyclically: its
    // spectrum is symmetric like the chirp itself, so half of it is kept.
    fftw_complex* work = work_.get();  // zero-filled as allocated
    const std::size_t period = 2 * period_;
    std::size_t q = 0;  // t^2 mod 2 period
    for (std::size_t t = 0; t < std::max(inputs_, outputs_); ++t) {
        const QuorelComplex c = roots_(q);
        work[t][0] = c.re;
        work[t][1] = -c.im;
        if (t != 0) {
            work[size_ - t][0] = c.re;
            work[size_ - t][1] = -c.im;
        }
        q += 2 * t + 1;
        if (q >= period) q -= period;
    }
    if (!HasHeadroom(FftwHeadroom(size_))) return false;
    fftw_execute_dft(forward_, work, work);
    const double scale = 1.0 / static_cast<double>(size_);
    for (std::size_t k = 0; k <= size_ / 2; ++k) {
        filter_[k][0] = work[k][0] * scale;
        filter_[k][1] = work[k][1] * scale;
    }
    return true;
}

template <class Input, class Output>
bool ChirpTransform::Convolve(const Input& input, const Output& output) {
    if (!HasHeadroom(FftwHeadroom(size_))) {
        errno = ENOMEM;
        return false;
    }
    fftw_complex* work = work_.get();
    const std::size_t period = 2 * period_;
    std::size_t q = 0;
    for (std::size_t j = 0; j < inputs_; ++j) {
        const QuorelComplex a = Times(input(j), roots_(q));
        work[j][0] = a.re;
        work[j][1] = a.im;
        q += 2 * j + 1;
        if (q >= period) q -= period;
    }
    for (std::size_t j = inputs_; j < size_; ++j) {
        work[j][0] = 0;
        work[j][1] = 0;
    }
    fftw_execute_dft(forward_, work, work);
    for (std::size_t k = 0; k < size_; ++k) {
        const fftw_complex& f = filter_[k <= size_ / 2 ? k : size_ - k];
        const double re = work[k][0] * f[0] - work[k][1] * f[1];
        const double im = work[k][0] * f[1] + work[k][1] * f[0];
        work[k][0] = re;
        work[k][1] = im;
    }
    fftw_execute_dft(backward_, work, work);
    q = 0;
    for (std::size_t k = 0; k < outputs_; ++k) {
        output(k, Times({work[k][0], work[k][1]}, roots_(q)));
        q += 2 * k + 1;
        if (q >= period) q -= period;
    }
    return true;
}

bool ChirpTransform::Run(const QuorelComplex* in, QuorelComplex* out) {
    // Every input is read into the work array before the first output is written.
    return Convolve([in](std::size_t j) { return in[j]; },
                    [out](std::size_t k, const QuorelComplex& value) { out[k] = value; });
}

bool ChirpTransform::RunOddReal(const double* in, QuorelComplex* out) {
    const std::size_t n = period_;
    return Convolve(
               [in](std::size_t j) {
                   return QuorelComplex{in[j], 0};
               },
               [out](std::size_t k, const QuorelComplex& value) { out[k] = value; }) &&
           Convolve(
               [in, n](std::size_t j) {
                   return QuorelComplex{j == 0 ? 0 : in[n - j], 0};
               },
               [out](std::size_t k, const QuorelComplex& value) {
                   out[k].re += value.re;
                   out[k].im -= value.im;
               });
}

}  // namespace quorel
