// The delay between two channels from their averaged cross-spectrum.
#pragma once

#include <complex>
#include <vector>

#include "measurement/failure.h"

namespace measurement {

/// The peak of the cross-correlation.
struct Delay {
    /// Positive when channel 2 lags, with a parabolic sub-sample estimate.
    double Samples = 0;
    /// The correlation at the peak is negative: one channel is the other inverted.
    bool Inverted = false;
};

/// Finds the peak of |r| over lags within +-N/2, r the inverse transform of the cross-spectrum
/// conj(X) Y given in bins 0 .. N/2 (of segment size n, before any one-sided doubling).
bool EstimateDelay(const std::vector<std::complex<double>>& cross, int n, Delay& delay,
                   Failure& failure);

}  // namespace measurement
