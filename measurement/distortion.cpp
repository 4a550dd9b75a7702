#include "measurement/distortion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "measurement/average.h"
#include "measurement/levels.h"

namespace measurement {
namespace {

constexpr double Missing = std::numeric_limits<double>::quiet_NaN();
/// A harmonic is looked for this many bins either side of k times the fundamental.
constexpr int SearchBins = 2;

bool Fail(Failure& failure, FailureKind kind, std::string reason) {
    failure = {kind, std::move(reason)};
    return false;
}

/// One channel's density with what the tones' powers are integrated over.
struct Spectrum {
    const std::vector<double>& Density;
    double BinWidth;
    int Lobe;
    int Low;   // first bin of the band
    int High;  // last bin of the band
    Weighting NoiseWeighting;

    double LobePower(int peak) const {
        double power = 0;
        for (int k = std::max(peak - Lobe, 0); k <= std::min<int>(peak + Lobe, Density.size() - 1);
             ++k) {
            power += Density[k] * BinWidth;
        }
        return power;
    }
    int PeakNear(int k, int reach) const {
        int best = std::clamp(k, 0, static_cast<int>(Density.size()) - 1);
        for (int j = std::max(k - reach, 0); j <= std::min<int>(k + reach, Density.size() - 1);
             ++j) {
            if (Density[j] > Density[best]) best = j;
        }
        return best;
    }
    /// The sub-bin position of a peak: a parabola through the logarithms of three bins.
    double Refined(int peak) const {
        if (peak < 1 || peak + 1 >= static_cast<int>(Density.size())) return peak;
        double before = Density[peak - 1], at = Density[peak], after = Density[peak + 1];
        if (!(before > 0 && at > 0 && after > 0)) return peak;
        double a = std::log(before), b = std::log(at), c = std::log(after);
        double curvature = a - 2 * b + c;
        return curvature < 0 ? peak + 0.5 * (a - c) / curvature : peak;
    }
    /// The weighted power of the band's bins outside the lobes around peaks.
    double NoisePower(const std::vector<int>& peaks, int& bins) const {
        double power = 0;
        bins = 0;
        for (int k = Low; k <= High; ++k) {
            bool inLobe = std::any_of(peaks.begin(), peaks.end(),
                                      [&](int peak) { return std::abs(k - peak) <= Lobe; });
            if (inLobe) continue;
            power += Density[k] * BinWidth * WeightingPowerGain(NoiseWeighting, k * BinWidth);
            ++bins;
        }
        return power;
    }
};

double Percent(double ratio) { return 100 * ratio; }
double Db(double powerRatio) { return 10 * std::log10(powerRatio); }

ChannelDistortion MeasureChannel(const Spectrum& spectrum, const DistortionSettings& settings,
                                 double bandHigh, double calibration) {
    ChannelDistortion channel;
    int peak = 0;
    if (settings.FundamentalHz > 0) {
        peak = spectrum.PeakNear(
            static_cast<int>(std::lround(settings.FundamentalHz / spectrum.BinWidth)), SearchBins);
    } else {
        peak = spectrum.Low;
        for (int k = spectrum.Low; k <= spectrum.High; ++k) {
            if (spectrum.Density[k] > spectrum.Density[peak]) peak = k;
        }
    }
    double fundamental = spectrum.Refined(peak) * spectrum.BinWidth;
    double fundamentalPower = spectrum.LobePower(peak);
    channel.FundamentalHz = fundamental;
    channel.FundamentalDb = LevelDb(fundamentalPower, calibration);
    std::vector<int> peaks{peak};
    std::vector<double> powers;
    for (int order = 2; order <= settings.Harmonics; ++order) {
        Harmonic harmonic{order, Missing, Missing, Missing, false};
        double frequency = order * fundamental;
        if (frequency <= bandHigh) {
            int at = spectrum.PeakNear(static_cast<int>(std::lround(frequency / spectrum.BinWidth)),
                                       SearchBins);
            double power = spectrum.LobePower(at);
            harmonic.FrequencyHz = spectrum.Refined(at) * spectrum.BinWidth;
            harmonic.LevelDb = LevelDb(power, calibration);
            harmonic.LevelDbc = Db(power / fundamentalPower);
            peaks.push_back(at);
            powers.push_back(power);
        }
        channel.Harmonics.push_back(harmonic);
    }
    int noiseBins = 0;
    double noiseAndDistortion = spectrum.NoisePower({peak}, noiseBins);
    double noise = spectrum.NoisePower(peaks, noiseBins);
    double noisePerLobe = noiseBins > 0 ? noise / noiseBins * (2 * spectrum.Lobe + 1) : 0;
    std::size_t listed = 0;
    for (auto& harmonic : channel.Harmonics) {
        if (std::isnan(harmonic.FrequencyHz)) continue;
        harmonic.AboveNoise = powers[listed++] > 2 * noisePerLobe;
    }
    double distortion = 0;
    for (double power : powers) distortion += power;
    channel.ThdPercent = Percent(std::sqrt(distortion / fundamentalPower));
    channel.ThdDb = Db(distortion / fundamentalPower);
    channel.ThdNPercent = Percent(std::sqrt(noiseAndDistortion / fundamentalPower));
    channel.ThdNDb = Db(noiseAndDistortion / fundamentalPower);
    channel.SinadDb = -channel.ThdNDb;
    channel.SnrDb = Db(fundamentalPower / noise);
    return channel;
}

}  // namespace

double DefaultBandHigh(double rate) { return std::min(20000.0, rate / 2); }

bool MeasureDistortion(const WelchSettings& settings, const DistortionSettings& distortion,
                       DistortionResult& result, Failure& failure) {
    AverageResult average;
    if (!MeasureAverage(settings, Scale::Density, 0, average, failure)) return false;
    result.Facts = average.Facts;
    const WelchFacts& facts = result.Facts;
    const double rate = facts.Recording.Rate;
    result.BandLow = distortion.BandLow;
    result.BandHigh =
        distortion.BandHigh < 0 ? DefaultBandHigh(rate) : std::min(distortion.BandHigh, rate / 2);
    result.LobeHalfWidth = report::MainLobeHalfWidth(facts.Window);
    int low = std::max(static_cast<int>(std::ceil(result.BandLow / facts.BinWidth)),
                       result.LobeHalfWidth + 1);
    int high =
        std::min(static_cast<int>(std::floor(result.BandHigh / facts.BinWidth)), facts.Bins - 1);
    if (high - low < 2 * result.LobeHalfWidth + 1) {
        return Fail(failure, FailureKind::Unsuitable,
                    "the band holds too few bins at this segment for a tone and its noise");
    }
    for (int c = 0; c < facts.Recording.Channels; ++c) {
        Spectrum spectrum{average.Power[c],         facts.BinWidth, result.LobeHalfWidth, low, high,
                          distortion.NoiseWeighting};
        result.Channels.push_back(
            MeasureChannel(spectrum, distortion, result.BandHigh, distortion.Calibration[c]));
    }
    return true;
}

}  // namespace measurement
