// Distortion of a tone in each channel: the fundamental, THD, THD+N, SINAD, SNR and the
// harmonics, from the Welch-averaged density.
#pragma once

#include <vector>

#include "measurement/welch.h"
#include "measurement/weighting.h"

namespace measurement {

/// What distortion measures beyond the Welch settings.
struct DistortionSettings {
    /// The fundamental in Hz; 0: the strongest tone in the band.
    double FundamentalHz = 0;
    /// Harmonics 2 .. Harmonics are listed.
    int Harmonics = 9;
    /// The band in Hz; BandHigh < 0: min(20 kHz, rate / 2).
    double BandLow = 20;
    double BandHigh = -1;
    /// The weighting of the noise in THD+N and SNR.
    Weighting NoiseWeighting = Weighting::Z;
    /// Added to every level: a full-scale sine reads this (per channel).
    double Calibration[2] = {0, 0};
};

/// One harmonic; NaN values where it lies above the band (it is not folded back).
struct Harmonic {
    int Order = 0;
    double FrequencyHz = 0;
    double LevelDb = 0;
    double LevelDbc = 0;
    /// Its lobe holds more than twice the noise expected there.
    bool AboveNoise = false;
};

/// The distortion of one channel. Ratios are of amplitudes (sqrt of powers) to the
/// fundamental's.
struct ChannelDistortion {
    double FundamentalHz = 0;
    double FundamentalDb = 0;
    double ThdPercent = 0;
    double ThdDb = 0;
    double ThdNPercent = 0;
    double ThdNDb = 0;
    double SinadDb = 0;
    double SnrDb = 0;
    std::vector<Harmonic> Harmonics;
};

/// The distortion of each measured channel.
struct DistortionResult {
    WelchFacts Facts;
    double BandLow = 0;
    double BandHigh = 0;
    /// The bins each tone's power is integrated over, either side of its peak.
    int LobeHalfWidth = 0;
    std::vector<ChannelDistortion> Channels;
};

/// Measures the distortion. The settings' window should have side lobes below the floor
/// measured (Kaiser with beta 20 is the program's default).
bool MeasureDistortion(const WelchSettings& settings, const DistortionSettings& distortion,
                       DistortionResult& result, Failure& failure);

/// The default band top: min(20 kHz, rate / 2).
double DefaultBandHigh(double rate);

}  // namespace measurement
