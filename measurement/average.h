// The averaged spectrum of each channel, as scipy.signal.welch gives it.
#pragma once

#include <vector>

#include "measurement/welch.h"

namespace measurement {

/// What an averaged spectrum holds in each bin.
enum class Scale {
    Spectrum,  ///< power in FS^2 (scipy's scaling='spectrum')
    Density,   ///< power spectral density in FS^2/Hz (scipy's scaling='density')
};

/// The averaged spectrum of the measured channels.
struct AverageResult {
    WelchFacts Facts;
    Scale Scaling = Scale::Density;
    /// Frequency of each bin in Hz.
    std::vector<double> Frequency;
    /// Power[c][k]: channel c's one-sided power (or density) in bin k.
    std::vector<std::vector<double>> Power;
};

/// Measures the averaged spectrum; smoothFraction > 0 smooths each channel's powers by
/// 1/smoothFraction octave.
bool MeasureAverage(const WelchSettings& settings, Scale scale, int smoothFraction,
                    AverageResult& result, Failure& failure);

}  // namespace measurement
