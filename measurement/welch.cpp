#include "measurement/welch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cerrno>
#include <numeric>

#include <quorel/owners.h>

#include "base/processors.h"
#include "base/work_sharing.h"

namespace measurement {
namespace {

/// What the median may keep of every segment's values at once, beside the fixed 32 N bytes of
/// the walk.
constexpr int64_t MedianBudgetBytes = int64_t{32} << 20;
/// Segments between two progress reports.
constexpr int64_t ReportEvery = 32;

bool Fail(Failure& failure, FailureKind kind, std::string reason) {
    failure = {kind, std::move(reason)};
    return false;
}

/// One pass of the walk over segments Begin .. Begin + Count - 1, reporting progress as the
/// part From .. To of the whole measurement (or not at all, for the helpers of a first thread).
struct PassShare {
    double From = 0;
    double To = 1;
    int64_t Begin = 0;
    int64_t Count = -1;
    bool Reports = true;
    const std::atomic<bool>* Stop = nullptr;
};

/// About the time of one real transform of n points on one core, in seconds: FFTW's n log2 n
/// at half a nanosecond a point and stage, measured on the benchmark machine.
double TransformSeconds(int n) { return 0.5e-9 * n * std::log2(static_cast<double>(n)); }

/// About the time of adding one quantity of one bin of a segment to its sum, in seconds.
constexpr double AccumulateSeconds = 1e-9;

/// The windowed transform of one channel of a segment into bins 0 .. N/2.
class SegmentTransform {
  public:
    bool Start(int n, Failure& failure) {
        n_ = n;
        errno = 0;
        fft_.reset(FFT_start(n));
        if (!fft_) return Fail(failure, FailureKind::Memory, "not enough memory for the transform");
        windowed_.resize(n);
        return true;
    }
    /// Transforms the segment that starts at start in ring, a circular buffer of n samples.
    bool Run(const double* ring, int start, const std::vector<double>& weights,
             std::complex<double>* out, Failure& failure) {
        const int wrap = n_ - start;
        for (int j = 0; j < wrap; ++j) windowed_[j] = ring[start + j] * weights[j];
        for (int j = wrap; j < n_; ++j) windowed_[j] = ring[j - wrap] * weights[j];
        // std::complex<double> is two doubles, real part first, as QuorelComplex is.
        if (FFT_TransformRealToComplex(fft_.get(), windowed_.data(),
                                       reinterpret_cast<QuorelComplex*>(out)) != 0) {
            return Fail(failure, FailureKind::Memory, "not enough memory for the transform");
        }
        // The library's transform stops below the Nyquist bin of an even size.
        if (n_ % 2 == 0) {
            double sum = 0;
            for (int j = 0; j < n_; j += 2) sum += windowed_[j] - windowed_[j + 1];
            out[n_ / 2] = sum;
        }
        return true;
    }

  private:
    int n_ = 0;
    quorel::Transform fft_;
    std::vector<double> windowed_;
};

bool Walk(const WelchSettings& settings, const WelchFacts& facts, int64_t shift, PassShare share,
          const std::function<void(const SegmentSpectra&)>& sink, Failure& failure) {
    const int n = facts.Segment;
    const int step = n - facts.Overlap;
    FrameReader first;
    FrameReader second;
    if (!first.Open(settings.Path, settings.Channels, failure)) return false;
    const int64_t begin = facts.Recording.FirstFrame + share.Begin * step;
    const int64_t count = share.Count < 0 ? facts.Segments - share.Begin : share.Count;
    if (!first.SkipTo(begin, failure)) return false;
    if (shift != 0) {
        if (!second.Open(settings.Path, settings.Channels, failure)) return false;
        if (!second.SkipTo(begin + shift, failure)) return false;
    }
    // Circular buffers of one segment: each step's frames overwrite the oldest ones, so the
    // overlap is never copied.
    std::vector<double> x(n), y(n), scratch(n);
    auto readPiece = [&](int at, int count) {
        if (shift == 0) return first.Read(x.data() + at, y.data() + at, count, failure);
        return first.Read(x.data() + at, scratch.data(), count, failure) &&
               second.Read(scratch.data(), y.data() + at, count, failure);
    };
    auto read = [&](int at, int count) {
        int piece = std::min(count, n - at);
        return readPiece(at, piece) && (piece == count || readPiece(0, count - piece));
    };
    std::vector<double> weights = report::PeriodicWeights(facts.Window, n);
    bool two = facts.Recording.Channels == 2;
    SegmentTransform transform;
    if (!transform.Start(n, failure)) return false;
    std::vector<std::complex<double>> spectrumX(facts.Bins), spectrumY(two ? facts.Bins : 0);
    SegmentSpectra spectra{spectrumX.data(), two ? spectrumY.data() : nullptr};
    int start = 0;
    for (int64_t segment = 0; segment < count; ++segment) {
        if (share.Stop != nullptr && share.Stop->load(std::memory_order_relaxed)) {
            return Fail(failure, FailureKind::Cancelled, "cancelled");
        }
        if (segment == 0) {
            if (!read(0, n)) return false;
        } else {
            if (!read(start, step)) return false;
            start = (start + step) % n;
        }
        if (!transform.Run(x.data(), start, weights, spectrumX.data(), failure)) return false;
        if (two && !transform.Run(y.data(), start, weights, spectrumY.data(), failure)) {
            return false;
        }
        sink(spectra);
        if (share.Reports && settings.Report && segment % ReportEvery == ReportEvery - 1) {
            double done = static_cast<double>(segment + 1) / count;
            if (!settings.Report(share.From + done * (share.To - share.From))) {
                return Fail(failure, FailureKind::Cancelled, "cancelled");
            }
        }
    }
    return true;
}

/// One thread's share of a mean or peak: the sums (or largest values) of its segments.
bool AccumulateRange(const WelchSettings& settings, const WelchFacts& facts, int64_t shift,
                     PassShare share, int quantities, const SegmentQuantities& quantitiesOf,
                     std::vector<std::vector<double>>& totals, Failure& failure) {
    const int bins = facts.Bins;
    const bool peak = facts.Average == Averaging::Peak;
    std::vector<std::vector<double>> values(quantities, std::vector<double>(bins));
    totals.assign(quantities, std::vector<double>(bins, peak ? -HUGE_VAL : 0.0));
    auto sink = [&](const SegmentSpectra& spectra) {
        quantitiesOf(spectra, values);
        for (int q = 0; q < quantities; ++q) {
            auto& total = totals[q];
            const auto& value = values[q];
            if (peak) {
                for (int k = 0; k < bins; ++k) total[k] = std::max(total[k], value[k]);
            } else {
                for (int k = 0; k < bins; ++k) total[k] += value[k];
            }
        }
    };
    return Walk(settings, facts, shift, share, sink, failure);
}

/// A mean or peak over the segments, shared among ThreadsFor threads, each reading its own
/// consecutive segments through readers of its own.
bool AverageInThreads(const WelchSettings& settings, const WelchFacts& facts, int64_t shift,
                      int quantities, const SegmentQuantities& quantitiesOf,
                      std::vector<std::vector<double>>& averages, Failure& failure) {
    const int threads = ThreadsFor(settings, facts, quantities);
    std::vector<std::vector<std::vector<double>>> totals(threads);
    std::vector<Failure> failures(threads);
    std::vector<char> done(threads, 0);
    std::atomic<bool> stop{false};
    auto run = [&](int t) {
        PassShare share;
        share.Begin = facts.Segments * t / threads;
        share.Count = facts.Segments * (t + 1) / threads - share.Begin;
        share.Reports = t == 0;
        share.Stop = &stop;
        done[t] = AccumulateRange(settings, facts, shift, share, quantities, quantitiesOf,
                                  totals[t], failures[t]);
        if (!done[t]) stop = true;
    };
    base::ShareWork(static_cast<std::size_t>(threads - 1),
                    [&](std::size_t t) { run(static_cast<int>(t)); });
    for (int t = 0; t < threads; ++t) {
        // The first failure that is not the stop it caused in the others.
        if (!done[t] && failures[t].Kind != FailureKind::Cancelled) {
            failure = failures[t];
            return false;
        }
    }
    for (int t = 0; t < threads; ++t) {
        if (!done[t]) {
            failure = failures[t];
            return false;
        }
    }
    averages = std::move(totals[0]);
    const bool peak = facts.Average == Averaging::Peak;
    for (int t = 1; t < threads; ++t) {
        for (int q = 0; q < quantities; ++q) {
            for (int k = 0; k < facts.Bins; ++k) {
                double value = totals[t][q][k];
                averages[q][k] = peak ? std::max(averages[q][k], value) : averages[q][k] + value;
            }
        }
    }
    if (!peak) {
        for (auto& average : averages) {
            for (double& value : average) value /= static_cast<double>(facts.Segments);
        }
    }
    return true;
}

double Median(std::vector<double>& values) {
    auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    double upper = *middle;
    if (values.size() % 2 == 1) return upper;
    return (upper + *std::max_element(values.begin(), middle)) / 2;
}

}  // namespace

const char* AveragingName(Averaging averaging) {
    switch (averaging) {
        case Averaging::Median:
            return "median";
        case Averaging::Peak:
            return "peak";
        case Averaging::Mean:
            break;
    }
    return "mean";
}

bool PlanWelch(const WelchSettings& settings, WelchFacts& facts, Failure& failure) {
    if (settings.Segment < 16) {
        return Fail(failure, FailureKind::Settings, "the segment must be at least 16 frames");
    }
    if (settings.Overlap < 0 || settings.Overlap >= settings.Segment) {
        return Fail(failure, FailureKind::Settings, "the overlap must be below 100 %");
    }
    if (!InspectRecording(settings.Path, settings.Span, settings.Channels, facts.Recording,
                          failure)) {
        return false;
    }
    if (facts.Recording.Frames < settings.Segment) {
        return Fail(failure, FailureKind::Unsuitable,
                    "the part (" + std::to_string(facts.Recording.Frames) +
                        " frames) is shorter than one segment (" +
                        std::to_string(settings.Segment) + ")");
    }
    facts.Segment = settings.Segment;
    facts.Overlap = settings.Overlap;
    facts.Segments =
        (facts.Recording.Frames - settings.Segment) / (settings.Segment - settings.Overlap) + 1;
    facts.Window = settings.Window;
    std::vector<double> weights = report::PeriodicWeights(settings.Window, settings.Segment);
    facts.CoherentGain = report::CoherentGain(weights);
    facts.NoiseBandwidthBins = report::NoiseBandwidthBins(weights);
    facts.Average = settings.Average;
    facts.BinWidth = static_cast<double>(facts.Recording.Rate) / settings.Segment;
    facts.Bins = settings.Segment / 2 + 1;
    return true;
}

bool WalkSpectra(const WelchSettings& settings, const WelchFacts& facts, int64_t shift,
                 const std::function<void(const SegmentSpectra&)>& sink, Failure& failure) {
    return Walk(settings, facts, shift, {}, sink, failure);
}

bool AverageSegments(const WelchSettings& settings, const WelchFacts& facts, int64_t shift,
                     int quantities, const SegmentQuantities& quantitiesOf,
                     std::vector<std::vector<double>>& averages, Failure& failure) {
    const int bins = facts.Bins;
    std::vector<std::vector<double>> values(quantities, std::vector<double>(bins));
    averages.assign(quantities, std::vector<double>(bins, 0.0));
    if (facts.Average != Averaging::Median) {
        return AverageInThreads(settings, facts, shift, quantities, quantitiesOf, averages,
                                failure);
    }
    const int64_t perBin = facts.Segments * quantities * static_cast<int64_t>(sizeof(double));
    const int binsPerPass =
        static_cast<int>(std::clamp<int64_t>(MedianBudgetBytes / perBin, 1, bins));
    const int passes = (bins + binsPerPass - 1) / binsPerPass;
    const double bias = MedianBias(facts.Segments);
    std::vector<double> kept;
    for (int pass = 0; pass < passes; ++pass) {
        const int begin = pass * binsPerPass;
        const int count = std::min(binsPerPass, bins - begin);
        kept.assign(static_cast<std::size_t>(count) * quantities * facts.Segments, 0.0);
        int64_t segment = 0;
        auto sink = [&](const SegmentSpectra& spectra) {
            quantitiesOf(spectra, values);
            for (int q = 0; q < quantities; ++q) {
                for (int k = 0; k < count; ++k) {
                    kept[(static_cast<std::size_t>(q) * count + k) * facts.Segments + segment] =
                        values[q][begin + k];
                }
            }
            ++segment;
        };
        PassShare share{static_cast<double>(pass) / passes, static_cast<double>(pass + 1) / passes};
        if (!Walk(settings, facts, shift, share, sink, failure)) return false;
        std::vector<double> column(facts.Segments);
        for (int q = 0; q < quantities; ++q) {
            for (int k = 0; k < count; ++k) {
                auto from =
                    kept.begin() + (static_cast<std::ptrdiff_t>(q) * count + k) * facts.Segments;
                std::copy(from, from + facts.Segments, column.begin());
                averages[q][begin + k] = Median(column) / bias;
            }
        }
    }
    return true;
}

int ThreadsFor(const WelchSettings& settings, const WelchFacts& facts, int quantities) {
    int threads = settings.Threads;
    if (threads <= 0) {
        // The work of a segment: its transforms, and the sums of the quantities of its bins.
        const double perSegment = facts.Recording.Channels * TransformSeconds(facts.Segment) +
                                  quantities * facts.Bins * AccumulateSeconds;
        const double seconds = static_cast<double>(facts.Segments) * perSegment;
        threads = seconds < 1 ? 1 : static_cast<int>(base::UsableProcessors());
    }
    // Each thread holds about 100 N bytes (buffers, spectra, its sums): together they stay within
    // a fixed 24 MiB beside the one thread's share of the memory budget.
    const int64_t byMemory = (int64_t{24} << 20) / (int64_t{100} * facts.Segment);
    threads = static_cast<int>(std::clamp<int64_t>(threads, 1, std::max<int64_t>(1, byMemory)));
    // Each thread needs a few segments to be worth its reader.
    return static_cast<int>(
        std::clamp<int64_t>(threads, 1, std::max<int64_t>(1, facts.Segments / 4)));
}

double MedianBias(int64_t n) {
    double bias = 1;
    for (int64_t i = 1; i <= (n - 1) / 2; ++i) {
        double even = 2.0 * static_cast<double>(i);
        bias += 1 / (even + 1) - 1 / even;
    }
    return bias;
}

double DensityScale(const WelchFacts& facts, const std::vector<double>& weights) {
    double squares = std::inner_product(weights.begin(), weights.end(), weights.begin(), 0.0);
    return 1 / (facts.Recording.Rate * squares);
}

double SpectrumScale(const std::vector<double>& weights) {
    double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
    return 1 / (sum * sum);
}

double OneSidedFactor(const WelchFacts& facts, int k) {
    bool single = k == 0 || (facts.Segment % 2 == 0 && k == facts.Segment / 2);
    return single ? 1.0 : 2.0;
}

}  // namespace measurement
