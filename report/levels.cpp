#include "report/levels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace report {

namespace {

/// The lobe in dB, kept above a floor far below anything a report prints, so that a zero of
/// the lobe compares as a very low level and not as -infinity.
double LobeDb(WindowKind kind, double x) {
    return std::max(20 * std::log10(std::fabs(MainLobe(kind, x))), -400.0);
}

}  // namespace

double CoherentGain(std::string_view window, int64_t fftSize) {
    return CoherentGain(KindOfReportName(window), fftSize);
}

double WrapDegrees(double degrees) {
    if (!std::isfinite(degrees)) return std::numeric_limits<double>::quiet_NaN();
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped > 180) wrapped -= 360;
    if (wrapped <= -180) wrapped += 360;
    return wrapped;
}

double LevelDbfs(double printedAmplitude, double gain) {
    return 20 * std::log10(printedAmplitude / (100 * gain));
}

PeakEstimate InterpolatePeak(std::string_view window, double peakFrequency, double binWidth,
                             double levelBelow, double levelPeak, double levelAbove) {
    const WindowKind kind = KindOfReportName(window);
    const bool upwards = !(levelBelow > levelAbove);
    const double neighbour = upwards ? levelAbove : levelBelow;
    const double drop = neighbour - levelPeak;
    if (!std::isfinite(levelPeak) || std::isnan(drop)) return {peakFrequency, levelPeak};
    // The lobe's drop from x = -offset to 1 - offset grows as the offset goes from 0 to half a
    // bin (where the two bins are equal); halve the interval until it is below 1e-9 bins.
    double low = 0, high = 0.5;
    for (int step = 0; step < 30; ++step) {
        const double middle = (low + high) / 2;
        if (LobeDb(kind, 1 - middle) - LobeDb(kind, -middle) < drop) {
            low = middle;
        } else {
            high = middle;
        }
    }
    const double offset = (low + high) / 2;
    const double frequency = peakFrequency + (upwards ? offset : -offset) * binWidth;
    return {frequency, levelPeak - LobeDb(kind, offset)};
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
