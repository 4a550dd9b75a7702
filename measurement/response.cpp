#include "measurement/response.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <limits>
#include <numbers>

#include "measurement/delay.h"
#include "measurement/smoothing.h"

namespace measurement {
namespace {

constexpr double Missing = std::numeric_limits<double>::quiet_NaN();

bool Fail(Failure& failure, FailureKind kind, std::string reason) {
    failure = {kind, std::move(reason)};
    return false;
}

/// The averaged cross-spectrum conj(X) Y alone, for the delay before alignment.
bool AverageCross(const WelchSettings& settings, const WelchFacts& facts, int64_t shift,
                  std::vector<std::complex<double>>& cross, Failure& failure) {
    auto quantities = [&](const SegmentSpectra& s, std::vector<std::vector<double>>& values) {
        for (int k = 0; k < facts.Bins; ++k) {
            std::complex<double> product = std::conj(s.X[k]) * s.Y[k];
            values[0][k] = product.real();
            values[1][k] = product.imag();
        }
    };
    std::vector<std::vector<double>> averages;
    if (!AverageSegments(settings, facts, shift, 2, quantities, averages, failure)) return false;
    cross.resize(facts.Bins);
    for (int k = 0; k < facts.Bins; ++k) cross[k] = {averages[0][k], averages[1][k]};
    return true;
}

/// Narrows the part to the frames where the shifted channel has frames of the file too, so that
/// no segment compares a signal with the zeros beyond the file.
bool KeepAligned(int64_t shift, WelchFacts& facts, Failure& failure) {
    RecordingFacts& recording = facts.Recording;
    int64_t first = std::max(recording.FirstFrame, -shift);
    int64_t end = std::min(recording.FirstFrame + recording.Frames, recording.FileFrames - shift);
    if (end - first < 2 * static_cast<int64_t>(facts.Segment) - facts.Overlap) {
        return Fail(failure, FailureKind::Unsuitable,
                    "the part aligned by " + std::to_string(shift) +
                        " samples gives less than two segments");
    }
    recording.FirstFrame = first;
    recording.Frames = end - first;
    facts.Segments = (recording.Frames - facts.Segment) / (facts.Segment - facts.Overlap) + 1;
    return true;
}

double PhaseDegrees(std::complex<double> h) {
    double degrees = std::arg(h) * 180 / std::numbers::pi;
    return degrees == -180 ? 180 : degrees;
}

}  // namespace

std::vector<double> GroupDelayMs(const std::vector<std::complex<double>>& h,
                                 const std::vector<double>& coherence, double minCoherence,
                                 double binWidth) {
    const int bins = static_cast<int>(h.size());
    std::vector<double> delay(bins, Missing);
    const double step = 2 * std::numbers::pi * binWidth;
    for (int k = 0; k < bins && bins > 1; ++k) {
        if (!(coherence[k] >= minCoherence)) continue;
        int below = std::max(k - 1, 0);
        int above = std::min(k + 1, bins - 1);
        double turn = std::arg(h[above] * std::conj(h[below]));
        delay[k] = -turn / ((above - below) * step) * 1000;
    }
    return delay;
}

bool MeasureResponse(const WelchSettings& given, const ResponseSettings& response,
                     ResponseResult& result, Failure& failure) {
    WelchSettings settings = given;
    if (response.Reference == 2) {
        settings.Channels = {given.Channels.Second, given.Channels.First};
    }
    if (settings.Average == Averaging::Peak) {
        return Fail(failure, FailureKind::Settings, "response averages by mean or median only");
    }
    if (!PlanWelch(settings, result.Facts, failure)) return false;
    const WelchFacts& facts = result.Facts;
    if (facts.Recording.Channels < 2) {
        return Fail(failure, FailureKind::Unsuitable,
                    "a mono file has one channel; response needs two");
    }
    if (facts.Segments < 2) {
        return Fail(failure, FailureKind::Unsuitable,
                    "the part gives one segment, whose coherence is 1 by construction; response "
                    "needs at least two");
    }
    result.Shift = response.DelaySamples;
    if (response.DelayAuto) {
        std::vector<std::complex<double>> cross;
        Delay first;
        if (!AverageCross(settings, facts, 0, cross, failure) ||
            !EstimateDelay(cross, facts.Segment, first, failure)) {
            return false;
        }
        result.Shift = std::llround(first.Samples);
    }
    if (result.Shift != 0 && !KeepAligned(result.Shift, result.Facts, failure)) return false;
    const int bins = facts.Bins;
    auto quantities = [&](const SegmentSpectra& s, std::vector<std::vector<double>>& values) {
        for (int k = 0; k < bins; ++k) {
            std::complex<double> product = std::conj(s.X[k]) * s.Y[k];
            values[0][k] = std::norm(s.X[k]);
            values[1][k] = std::norm(s.Y[k]);
            values[2][k] = product.real();
            values[3][k] = product.imag();
        }
    };
    std::vector<std::vector<double>> averages;
    if (!AverageSegments(settings, facts, result.Shift, 4, quantities, averages, failure)) {
        return false;
    }
    std::vector<std::complex<double>> cross(bins);
    for (int k = 0; k < bins; ++k) cross[k] = {averages[2][k], averages[3][k]};
    Delay residual;
    if (!EstimateDelay(cross, facts.Segment, residual, failure)) return false;
    result.DelaySamples = static_cast<double>(result.Shift) + residual.Samples;
    if (response.Reference == 2) result.DelaySamples = -result.DelaySamples;
    result.DelayMs = result.DelaySamples * 1000 / facts.Recording.Rate;
    result.Inverted = residual.Inverted;
    result.Frequency.resize(bins);
    result.H.resize(bins);
    result.Coherence.resize(bins);
    for (int k = 0; k < bins; ++k) {
        result.Frequency[k] = k * facts.BinWidth;
        double pxx = averages[0][k];
        double pyy = averages[1][k];
        std::complex<double> pxy = cross[k];
        bool defined = pxx > 0;
        result.H[k] = !defined      ? std::complex<double>(Missing, Missing)
                      : response.H2 ? pyy / std::conj(pxy)
                                    : pxy / pxx;
        result.Coherence[k] = defined && pyy > 0 ? std::norm(pxy) / (pxx * pyy) : Missing;
    }
    SmoothOctaveFraction(result.H, response.Smooth);
    result.MagnitudeDb.resize(bins);
    result.PhaseDeg.resize(bins);
    for (int k = 0; k < bins; ++k) {
        result.MagnitudeDb[k] = 20 * std::log10(std::abs(result.H[k]));
        result.PhaseDeg[k] = PhaseDegrees(result.H[k]);
    }
    result.GroupDelayMs =
        GroupDelayMs(result.H, result.Coherence, response.MinCoherence, facts.BinWidth);
    return true;
}

}  // namespace measurement
