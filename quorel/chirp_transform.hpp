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

/// Frees memory from fftw_malloc.
struct FftwFree {
    void operator()(void* memory) const noexcept { fftw_free(memory); }
};

/// True when FFTW's own algorithms for a transform of this length would cost far more than a
/// power-of-two transform of about its size: when it has a prime factor above ChirpPrimeLimit.
bool NeedsChirp(std::size_t length);

/// Prime factors up to this are left to FFTW.
inline constexpr std::size_t ChirpPrimeLimit = 100;

/// The first outputs bins of the unnormalised forward DFT of length values,
/// X[k] = sum z[j] exp(-2 pi i j k / length), as the cyclic convolution of the chirped input
/// with the chirp exp(pi i t^2 / length), done by power-of-two FFTs of m >= 2 length - 1 points.
/// Holds m complex values of work and m/2 + 1 of the chirp's spectrum, which is symmetric.
class ChirpTransform {
  public:
    /// Null when memory is short (errno ENOMEM).
    static std::unique_ptr<ChirpTransform> Create(std::size_t length, std::size_t outputs);

    /// From complex input; in may be out. False when memory is short (errno ENOMEM).
    bool Run(const QuorelComplex* in, QuorelComplex* out);
    /// From real input.
    bool Run(const double* in, QuorelComplex* out);

    ~ChirpTransform();
    ChirpTransform(const ChirpTransform&) = delete;
    ChirpTransform& operator=(const ChirpTransform&) = delete;

  private:
    ChirpTransform(std::size_t length, std::size_t outputs);
    bool Prepare();
    template <class Input>
    bool Convolve(const Input& input, QuorelComplex* out);

    std::size_t length_;
    std::size_t outputs_;
    std::size_t size_;  // m, the power of two
    UnitRoots roots_;  // of 2 length: the chirp exp(-pi i j^2 / length) is roots_(j^2 mod 2 length)
    std::unique_ptr<fftw_complex[], FftwFree> work_;
    std::unique_ptr<fftw_complex[], FftwFree> filter_;  // spectrum of the chirp, scaled by 1/m
    fftw_plan forward_ = nullptr;
    fftw_plan backward_ = nullptr;
};

/// Bytes that FFTW may allocate for a plan of n complex points and its execution, with room to
/// spare: it takes a small part of a power-of-two size, up to about the array for others.
std::size_t FftwHeadroom(std::size_t n);

}  // namespace quorel
