// The DFT of a length with large prime factors, through power-of-two FFTs (Bluestein's chirp).
#pragma once

#include <cstddef>
#include <memory>

#include "quorel/quorel.h"
#include "quorel/transform/four_step_convolution.h"
#include "quorel/transform/unit_roots.h"

namespace quorel {

/// True when FFTW's own algorithms take longer for a transform of this length than the chirp:
/// when it has a prime factor above RaderPrimeLimit, or more than one above ChirpPrimeLimit.
bool NeedsChirp(std::size_t length);

/// Prime factors up to this FFTW transforms by its own fixed-size kernels.
inline constexpr std::size_t ChirpPrimeLimit = 100;
/// A single larger prime factor up to this FFTW transforms by Rader's algorithm faster than the
/// chirp's convolutions (in CPU time side by side at 2^18 to 2^24: 0.3 to 0.9 times the chirp's
/// up to 4877; at 6553 and beyond, and with two such primes, about as fast or slower).
inline constexpr std::size_t RaderPrimeLimit = 5000;

/// Sums of the form X[k] = sum over j < inputs of z[j] exp(-2 pi i j k / period), for the first
/// outputs values of k: the cyclic convolution of the chirped input with the chirp
/// exp(pi i t^2 / period), done by a FourStepConvolution of a power of two m >= inputs + outputs
/// - 1 points (and m >= 2 max(inputs, outputs) - 1, so that the chirp is symmetric and half of its
/// spectrum is kept). Holds m complex values of work and about m/2 of that spectrum.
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
    std::unique_ptr<FourStepConvolution> convolution_;
};

}  // namespace quorel
