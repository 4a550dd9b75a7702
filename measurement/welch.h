// Welch's method over a streamed recording: the segments of scipy.signal.welch (nperseg,
// noverlap, a last partial segment dropped, no detrending), each windowed and transformed, and
// per-bin quantities of each segment averaged over the segments by mean, median or peak.
#pragma once

#include <complex>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "measurement/failure.h"
#include "report/window_function.h"
#include "measurement/recording.h"

namespace measurement {

/// How the segments' values of a bin become one value.
enum class Averaging {
    Mean,    ///< scipy's average='mean'
    Median,  ///< scipy's average='median': the median divided by its bias for the segment count
    Peak,    ///< the largest value
};

/// The name of an averaging as the command line and the outputs write it.
const char* AveragingName(Averaging averaging);

/// Called now and then with the fraction done (0 .. 1); returning false cancels the measurement.
/// Empty: no reports.
using Progress = std::function<bool(double fraction)>;

/// The settings every Welch measurement shares.
struct WelchSettings {
    std::string Path;
    Part Span;
    ChannelPair Channels;
    int Segment = 16384;
    /// The overlap in frames, below Segment.
    int Overlap = 8192;
    report::PeriodicWindow Window;
    Averaging Average = Averaging::Mean;
    Progress Report;
    /// Threads that share the segments of a mean or peak average: 0 decides (one unless the
    /// transforms take about a second or more, else the processors the process may run on).
    int Threads = 0;
};

/// The facts of a run that every result carries.
struct WelchFacts {
    RecordingFacts Recording;
    int Segment = 0;
    int Overlap = 0;
    int64_t Segments = 0;
    report::PeriodicWindow Window;
    double CoherentGain = 0;
    double NoiseBandwidthBins = 0;
    Averaging Average = Averaging::Mean;
    /// Frequency of bin k is k * BinWidth.
    double BinWidth = 0;
    int Bins = 0;
};

/// One segment's one-sided transforms: bins 0 .. N/2 of each measured channel (Y empty for a
/// mono file), unnormalised, X[k] = sum w[j] x[j] exp(-2 pi i j k / N).
struct SegmentSpectra {
    const std::complex<double>* X = nullptr;
    const std::complex<double>* Y = nullptr;
};

/// Fills the per-bin quantities of one segment: values[q][k] for every quantity q and bin k.
using SegmentQuantities =
    std::function<void(const SegmentSpectra& spectra, std::vector<std::vector<double>>& values)>;

/// Reads the recording's facts and checks the segment plan against them.
bool PlanWelch(const WelchSettings& settings, WelchFacts& facts, Failure& failure);

/// Walks the segments (channel 2 read shift frames later, zeros beyond the file) and averages
/// each of quantities per-bin values; averages[q] has facts.Bins values. The median keeps every
/// segment's value of a range of bins at a time, and reads the file once per range, so that
/// memory stays bounded for any length.
bool AverageSegments(const WelchSettings& settings, const WelchFacts& facts, int64_t shift,
                     int quantities, const SegmentQuantities& quantitiesOf,
                     std::vector<std::vector<double>>& averages, Failure& failure);

/// Walks the segments and hands each one's spectra to sink, in order.
bool WalkSpectra(const WelchSettings& settings, const WelchFacts& facts, int64_t shift,
                 const std::function<void(const SegmentSpectra&)>& sink, Failure& failure);

/// The threads that AverageSegments uses for settings and facts, with quantities sums a bin.
int ThreadsFor(const WelchSettings& settings, const WelchFacts& facts, int quantities = 1);

/// scipy's bias of the median of n chi-squared values with two degrees of freedom.
double MedianBias(int64_t n);

/// 1 / (rate sum w^2): an average of |X|^2 times this is a two-sided density in FS^2/Hz.
double DensityScale(const WelchFacts& facts, const std::vector<double>& weights);

/// 1 / (sum w)^2: an average of |X|^2 times this is a two-sided power in FS^2.
double SpectrumScale(const std::vector<double>& weights);

/// What makes bin k one-sided: 2, except 1 at DC and at the Nyquist bin of an even N.
double OneSidedFactor(const WelchFacts& facts, int k);

}  // namespace measurement
