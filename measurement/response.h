// The response of channel 2 to channel 1: H1 (or H2), coherence, group delay and the delay
// between the channels, as dual-channel analysers and scipy.signal.csd / coherence give them.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include "measurement/welch.h"

namespace measurement {

/// What response measures beyond the Welch settings.
struct ResponseSettings {
    /// The input channel, 1 or 2; the other one is the output.
    int Reference = 1;
    /// H2 = Pyy / Pyx instead of H1 = Pxy / Pxx.
    bool H2 = false;
    /// Group delay is given only where the coherence is at least this.
    double MinCoherence = 0.5;
    /// Align the output channel by the measured delay before H and the coherence.
    bool DelayAuto = false;
    /// Otherwise, align it by this many samples (0: not at all).
    int64_t DelaySamples = 0;
    /// 1/Smooth-octave smoothing of the complex H; 0 for none.
    int Smooth = 0;
};

/// The response; NaN marks what is undefined (H and coherence where channel 1 is silent, the
/// group delay where the coherence is low).
struct ResponseResult {
    WelchFacts Facts;
    std::vector<double> Frequency;
    std::vector<std::complex<double>> H;
    std::vector<double> MagnitudeDb;
    /// Degrees in (-180, 180].
    std::vector<double> PhaseDeg;
    std::vector<double> Coherence;
    std::vector<double> GroupDelayMs;
    /// The shift of the output channel applied before measuring, in samples.
    int64_t Shift = 0;
    /// The delay of channel 2 against channel 1 (the shift included), positive when it lags.
    double DelaySamples = 0;
    double DelayMs = 0;
    bool Inverted = false;
};

/// Measures the response. Needs two channels and at least two segments (one segment gives a
/// coherence of 1 by construction), and averages by mean or median.
bool MeasureResponse(const WelchSettings& settings, const ResponseSettings& response,
                     ResponseResult& result, Failure& failure);

/// The group delay in ms of h over bins binWidth Hz apart: -arg(h[k+1] conj(h[k-1])) / (2 dw),
/// one-sided at the ends; NaN where coherence[k] < minCoherence or h is undefined.
std::vector<double> GroupDelayMs(const std::vector<std::complex<double>>& h,
                                 const std::vector<double>& coherence, double minCoherence,
                                 double binWidth);

}  // namespace measurement
