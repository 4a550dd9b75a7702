// The DFT of a length with large prime factors, through power-of-two FFTs (Bluestein's chirp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <fftw3.h>

#include "quorel/quorel.h"

namespace quorel {

/// The lock of FFTW's planner and plan destruction, which share state across threads (execution
/// does not).
std::mutex& PlannerMutex();

/// exp(-2 pi i q / n) for 0 <= q < n, as the product of a coarse and a fine table of about
/// sqrt(n) exact values each: a few ulps from the exact value, in kilobytes where a full table
/// takes n values.
class UnitRoots {
  public:
    explicit UnitRoots(std::size_t n);
    QuorelComplex operator()(std::size_t q) const;

  private:
    std::size_t step_;
    std::vector<QuorelComplex> coarse_;
    std::vector<QuorelComplex> fine_;
};

/// A zero-filled array of complex values in a mapping of its own, on transparent huge pages
/// where the system gives them: the chirp's arrays take hundreds of megabytes, and on a virtual
/// machine each small page's fault costs more than its use. Under the address sanitizer it comes
/// from calloc, whose bounds the sanitizer watches.
class MappedComplexArray {
  public:
    MappedComplexArray() = default;
    ~MappedComplexArray();
    MappedComplexArray(const MappedComplexArray&) = delete;
    MappedComplexArray& operator=(const MappedComplexArray&) = delete;

    /// False when memory is short.
    bool Allocate(std::size_t count);
    fftw_complex* get() const { return memory_; }
    fftw_complex& operator[](std::size_t index) const { return memory_[index]; }

  private:
    fftw_complex* memory_ = nullptr;
    std::size_t length_ = 0;  // bytes mapped; 0 for calloc's memory
};

/// True when FFTW's own algorithms for a transform of this length would cost far more than a
/// power-of-two transform of about its size: when it has a prime factor above ChirpPrimeLimit.
bool NeedsChirp(std::size_t length);

/// Prime factors up to this are left to FFTW.
inline constexpr std::size_t ChirpPrimeLimit = 100;

/// Sums of the form X[k] = sum over j < inputs of z[j] exp(-2 pi i j k / period), for the first
/// outputs values of k: the cyclic convolution of the chirped input with the chirp
/// exp(pi i t^2 / period), done by power-of-two FFTs of m >= inputs + outputs - 1 points (and
/// m >= 2 max(inputs, outputs) - 1, so that the chirp's spectrum is symmetric and half of it is
/// kept). Holds m complex values of work and m/2 + 1 of that spectrum.
class ChirpTransform {
  public:
    /// The whole DFT of a complex length, or its first outputs bins.
    static std::unique_ptr<ChirpTransform> Create(std::size_t length, std::size_t outputs) {
        return Create(length, length, outputs);
    }
    /// Null when memory is short (errno ENOMEM).
    static std::unique_ptr<ChirpTransform> Create(std::size_t period, std::size_t inputs,
                                                  std::size_t outputs);

    /// The DFT of inputs complex values of in into out; in may be out. False when memory is
    /// short (errno ENOMEM).
    bool Run(const QuorelComplex* in, QuorelComplex* out);

    /// Bins 0 .. (n+1)/2 - 1 of the DFT of n real samples for an odd n, made with inputs and
    /// outputs (n+1)/2 and period n: bin k is the sum over j < (n+1)/2 of x[j] w^jk plus the
    /// conjugate of the sum over 0 < j < (n+1)/2 of x[n-j] w^jk, two real inputs of half the
    /// length, so that m is the power of two at or above n rather than at or above 2n.
    bool RunOddReal(const double* in, QuorelComplex* out);

    ~ChirpTransform();
    ChirpTransform(const ChirpTransform&) = delete;
    ChirpTransform& operator=(const ChirpTransform&) = delete;

  private:
    ChirpTransform(std::size_t period, std::size_t inputs, std::size_t outputs);
    bool Prepare();
    template <class Input, class Output>
    bool Convolve(const Input& input, const Output& output);

    std::size_t period_;
    std::size_t inputs_;
    std::size_t outputs_;
    std::size_t size_;  // m, the power of two
    UnitRoots roots_;  // of 2 period: the chirp exp(-pi i j^2 / period) is roots_(j^2 mod 2 period)
    MappedComplexArray work_;
    MappedComplexArray filter_;  // spectrum of the chirp, scaled by 1/m
    fftw_plan forward_ = nullptr;
    fftw_plan backward_ = nullptr;
};

/// Bytes that FFTW may allocate for a plan of n complex points and its execution, with room to
/// spare: it takes a small part of a power-of-two size, up to about the array for others.
std::size_t FftwHeadroom(std::size_t n);

}  // namespace quorel
