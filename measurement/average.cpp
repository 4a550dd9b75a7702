#include "measurement/average.h"

#include <complex>

#include "measurement/smoothing.h"

namespace measurement {

bool MeasureAverage(const WelchSettings& settings, Scale scale, int smoothFraction,
                    AverageResult& result, Failure& failure) {
    if (!PlanWelch(settings, result.Facts, failure)) return false;
    const WelchFacts& facts = result.Facts;
    const int channels = facts.Recording.Channels;
    const int bins = facts.Bins;
    auto powers = [&](const SegmentSpectra& spectra, std::vector<std::vector<double>>& values) {
        for (int k = 0; k < bins; ++k) values[0][k] = std::norm(spectra.X[k]);
        if (channels == 2) {
            for (int k = 0; k < bins; ++k) values[1][k] = std::norm(spectra.Y[k]);
        }
    };
    if (!AverageSegments(settings, facts, 0, channels, powers, result.Power, failure)) return false;
    std::vector<double> weights = report::PeriodicWeights(facts.Window, facts.Segment);
    double factor = scale == Scale::Density ? DensityScale(facts, weights) : SpectrumScale(weights);
    for (auto& power : result.Power) {
        for (int k = 0; k < bins; ++k) power[k] *= factor * OneSidedFactor(facts, k);
        SmoothOctaveFraction(power, smoothFraction);
    }
    result.Scaling = scale;
    result.Frequency.resize(bins);
    for (int k = 0; k < bins; ++k) result.Frequency[k] = k * facts.BinWidth;
    return true;
}

}  // namespace measurement
