// Levels in dB re full scale, corrected for the window's coherent gain, and peak estimates
// between bins: the view's one door to how the picture program computes them.
#pragma once

#include <cstdint>
#include <string_view>

namespace view {

/// The printed amplitude that a bin without a data-log line is taken at.
double AbsentAmplitude();

/// The mean of the window of this name ("Hanning", "No", ...) over fftSize samples, as the
/// signal library computes it; 1 for no window and for a name it does not know.
double WindowGain(std::string_view window, int64_t fftSize);

/// 20 log10(A / (100 gain)) of a printed amplitude: 0 dBFS for a full-scale sine on a bin
/// centre whatever the window; -infinity for 0.
double Dbfs(double printedAmplitude, double gain);

/// A peak between bins.
struct PeakPlace {
    double Frequency = 0;
    double Level = 0;
};

/// The peak of the window's main lobe fitted to the peak bin at frequency and its neighbours
/// (levels in dBFS), as the picture program estimates it.
PeakPlace InterpolatePeak(std::string_view window, double frequency, double binWidth, double below,
                          double centre, double above);

}  // namespace view
