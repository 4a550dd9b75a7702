#include "report/levels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace report {

namespace {

enum class WindowShape { None, Hamming, Hanning, Triangular, Welch };

WindowShape ShapeOf(std::string_view window) {
    if (window == "Hamming") return WindowShape::Hamming;
    if (window == "Hanning") return WindowShape::Hanning;
    if (window == "Triangular") return WindowShape::Triangular;
    if (window == "Welch") return WindowShape::Welch;
    return WindowShape::None;
}

double Sinc(double x) {
    if (std::fabs(x) < 1e-12) return 1;
    const double a = std::numbers::pi * x;
    return std::sin(a) / a;
}

/// The window's transform x bins from its centre, relative to its centre, for a long window.
double Lobe(WindowShape shape, double x) {
    // Hamming and Hanning are a0 - a1 cos(2 pi t): a sinc and two half-height neighbours.
    auto cosineSum = [x](double a0, double a1) {
        return (a0 * Sinc(x) + a1 / 2 * (Sinc(x - 1) + Sinc(x + 1))) / a0;
    };
    switch (shape) {
        case WindowShape::None:
            return Sinc(x);
        case WindowShape::Hamming:
            return cosineSum(0.54, 0.46);
        case WindowShape::Hanning:
            return cosineSum(0.5, 0.5);
        // A triangle is a half-length rectangle convolved with itself.
        case WindowShape::Triangular:
            return Sinc(x / 2) * Sinc(x / 2);
        case WindowShape::Welch: {
            const double a = std::numbers::pi * x;
            if (std::fabs(a) < 1e-3) return 1 - a * a / 10;
            return 3 * (std::sin(a) - a * std::cos(a)) / (a * a * a);
        }
    }
    return 1;
}

/// The lobe in dB, kept above a floor far below anything a report prints, so that a zero of
/// the lobe compares as a very low level and not as -infinity.
double LobeDb(WindowShape shape, double x) {
    return std::max(20 * std::log10(std::fabs(Lobe(shape, x))), -400.0);
}

}  // namespace

double CoherentGain(std::string_view window, int64_t fftSize) {
    const WindowShape shape = ShapeOf(window);
    if (shape == WindowShape::None || fftSize < 2) return 1;
    // Sums over x = 0 .. M of the weights at x / M, M = N - 1, in closed form: exact for the
    // symmetric windows, and free of a pass over millions of points.
    const double n = static_cast<double>(fftSize);
    const double m = n - 1;
    // Two points are both at the window's end, where the cosine is 1 twice.
    if (fftSize == 2 && (shape == WindowShape::Hamming || shape == WindowShape::Hanning)) {
        return shape == WindowShape::Hamming ? 0.08 : 0;
    }
    switch (shape) {
        case WindowShape::Hamming:
            return 0.54 - 0.46 / n;  // the cosines sum to 1
        case WindowShape::Hanning:
            return 0.5 * m / n;        // 0.5 N - 0.5
        case WindowShape::Triangular:  // M / 2 for an odd N, (M + 1) (M - 1) / (2 M) for an even
            return fftSize % 2 == 1 ? 0.5 * m / n : 0.5 * (m - 1) / m;
        case WindowShape::Welch:
            return 2 * (m - 1) / (3 * m);  // (M + 1) 2 (M - 1) / (3 M)
        case WindowShape::None:
            break;
    }
    return 1;
}

double LevelDbfs(double printedAmplitude, double gain) {
    return 20 * std::log10(printedAmplitude / (100 * gain));
}

PeakEstimate InterpolatePeak(std::string_view window, double peakFrequency, double binWidth,
                             double levelBelow, double levelPeak, double levelAbove) {
    const WindowShape shape = ShapeOf(window);
    const bool upwards = !(levelBelow > levelAbove);
    const double neighbour = upwards ? levelAbove : levelBelow;
    const double drop = neighbour - levelPeak;
    if (!std::isfinite(levelPeak) || std::isnan(drop)) return {peakFrequency, levelPeak};
    // The lobe's drop from x = -offset to 1 - offset grows as the offset goes from 0 to half a
    // bin (where the two bins are equal); halve the interval until it is below 1e-9 bins.
    double low = 0, high = 0.5;
    for (int step = 0; step < 30; ++step) {
        const double middle = (low + high) / 2;
        if (LobeDb(shape, 1 - middle) - LobeDb(shape, -middle) < drop) {
            low = middle;
        } else {
            high = middle;
        }
    }
    const double offset = (low + high) / 2;
    const double frequency = peakFrequency + (upwards ? offset : -offset) * binWidth;
    return {frequency, levelPeak - LobeDb(shape, offset)};
}

std::optional<PeakEstimate> ChannelPeak(const Report& report, int channel) {
    const double binWidth = report.BinWidth();
    if (!(binWidth > 0) || !std::isfinite(binWidth)) return std::nullopt;
    const double peakFrequency = channel == 1 ? report.Totals.Fmax1 : report.Totals.Fmax2;
    const double bin = std::round(peakFrequency / binWidth);
    if (!(bin >= 1) || bin > static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::nullopt;
    }
    const auto peakBin = static_cast<int32_t>(bin);
    const auto& lines = report.DataLog;
    auto at = std::lower_bound(lines.begin(), lines.end(), peakBin,
                               [](const DataLogLine& l, int32_t b) { return l.Bin < b; });
    if (at == lines.end() || at->Bin != peakBin) return std::nullopt;
    const double gain = CoherentGain(report.Totals.Window, report.Totals.FFTsize);
    const double floor = LevelDbfs(DataLogThreshold, gain);
    auto level = [&](const DataLogLine& line) {
        const double a = channel == 1 ? line.Amplitude1 : line.Amplitude2;
        return std::max(LevelDbfs(a, gain), floor);
    };
    const double below =
        at != lines.begin() && (at - 1)->Bin == peakBin - 1 ? level(*(at - 1)) : floor;
    const double above =
        at + 1 != lines.end() && (at + 1)->Bin == peakBin + 1 ? level(*(at + 1)) : floor;
    // The report's peak frequency is rounded to two decimals; the bin's own is exact.
    return InterpolatePeak(report.Totals.Window, peakBin * binWidth, binWidth, below, level(*at),
                           above);
}

}  // namespace report
