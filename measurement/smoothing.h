// Fractional-octave smoothing of a one-sided spectrum.
#pragma once

#include <complex>
#include <vector>

namespace measurement {

/// Replaces each bin k's value by the mean of the bins within k 2^(-1/(2 fraction)) .. k
/// 2^(1/(2 fraction)) (the bins within f 2^(+-1/(2 fraction)) of its frequency f; DC stays
/// alone). fraction 0 leaves the values as they are.
void SmoothOctaveFraction(std::vector<double>& values, int fraction);
/// As above for complex values (a response, averaged as complex numbers).
void SmoothOctaveFraction(std::vector<std::complex<double>>& values, int fraction);

}  // namespace measurement
