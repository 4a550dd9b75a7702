// Levels in dB relative to full scale, corrected for the window the analysis applied, and the
// estimate of a peak that falls between bins.
//
// A report prints amplitudes so that 100 is a full-scale sine at a bin centre without a window;
// a window scales a bin-centred sine by its mean (its coherent gain), so a windowed report reads
// low by that gain until it is divided out.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "report/report_text.h"
#include "report/report.h"
#include "report/window_function.h"

namespace report {

/// A report writes a data-log line for a bin whose printed amplitude in either channel is above
/// this; a bin without a line is at most this strong in both.
inline constexpr double DataLogThreshold = report_text::DataLogAmplitude;

/// The coherent gain (report/window_function.h) of the window named as the report names it
/// ("Hanning", "No", ...) over fftSize points; 1 for "No", for an unknown name and for a size
/// below 2.
double CoherentGain(std::string_view window, int64_t fftSize);

/// dB relative to full scale of a printed amplitude under a window of that gain:
/// 20 log10(A / (100 gain)); -infinity for 0.
double LevelDbfs(double printedAmplitude, double gain);

/// A phase difference in degrees as printed (between -360 and 360), wrapped to (-180, 180];
/// NaN for one that is not finite.
double WrapDegrees(double degrees);

/// A peak between bins: its frequency in Hz and its level in dBFS.
struct PeakEstimate {
    double Frequency = 0;
    double Level = 0;
};

/// The peak whose strongest bin is at peakFrequency with level levelPeak, between the bins below
/// and above it (levels in dBFS, corrected for the window). The window's own main lobe, in dB,
/// is fitted through the peak bin and the stronger neighbour: their difference gives the peak's
/// offset from the bin (at most half a bin), the lobe's height there the level. A parabola
/// through the three levels would be off by up to 3 dB and a sixth of a bin without a window.
PeakEstimate InterpolatePeak(std::string_view window, double peakFrequency, double binWidth,
                             double levelBelow, double levelPeak, double levelAbove);

/// The estimate of channel's (1 or 2) strongest bin in report, its neighbours taken from the
/// data log (one without a line is taken at the threshold); none when the report has no
/// data-log line of that bin or no sample rate.
std::optional<PeakEstimate> ChannelPeak(const Report& report, int channel);

}  // namespace report
