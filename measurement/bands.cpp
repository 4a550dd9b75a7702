#include "measurement/bands.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "measurement/average.h"
#include "measurement/distortion.h"

namespace measurement {
namespace {

/// The octave ratio of the base-ten system.
const double G = std::pow(10.0, 0.3);

/// The nominal mid frequencies of the third-octave bands of one decade, from 1 kHz up.
constexpr std::array<double, 10> NominalThirds{1000, 1250, 1600, 2000, 2500,
                                               3150, 4000, 5000, 6300, 8000};

double NominalThird(int k) {
    int decade = static_cast<int>(std::floor(k / 10.0));
    int index = k - 10 * decade;
    return NominalThirds[index] * std::pow(10.0, decade);
}

double Mid(int fraction, int k) {
    double exponent =
        fraction % 2 == 1 ? static_cast<double>(k) / fraction : (2.0 * k + 1) / (2.0 * fraction);
    return 1000 * std::pow(G, exponent);
}

double Power(const std::vector<double>& density, double binWidth, Weighting weighting,
             const Band& band) {
    int first = std::max(0, static_cast<int>(std::floor(band.LowerHz / binWidth - 0.5)));
    int last = std::min(static_cast<int>(density.size()) - 1,
                        static_cast<int>(std::ceil(band.UpperHz / binWidth + 0.5)));
    double power = 0;
    for (int k = first; k <= last; ++k) {
        double centre = k * binWidth;
        double low = std::max({centre - binWidth / 2, band.LowerHz, 0.0});
        double high = std::min(centre + binWidth / 2, band.UpperHz);
        if (high <= low) continue;
        power += density[k] * WeightingPowerGain(weighting, centre) * (high - low);
    }
    return power;
}

}  // namespace

std::vector<Band> OctaveBands(int fraction, double low, double high) {
    const double half = std::pow(G, 1.0 / (2 * fraction));
    std::vector<Band> bands;
    int first = static_cast<int>(std::floor(fraction * std::log(low / 1000) / std::log(G))) - 2;
    int last = static_cast<int>(std::ceil(fraction * std::log(high / 1000) / std::log(G))) + 2;
    for (int k = first; k <= last; ++k) {
        double mid = Mid(fraction, k);
        if (mid < low / half || mid > high * half) continue;
        double nominal = fraction == 3   ? NominalThird(k)
                         : fraction == 1 ? NominalThird(3 * k)
                                         : mid;
        bands.push_back({nominal, mid, mid / half, mid * half});
    }
    return bands;
}

bool BandsOfDensity(const AverageResult& average, const BandSettings& bands, BandResult& result,
                    Failure& failure) {
    result = BandResult{};
    result.Facts = average.Facts;
    const double rate = result.Facts.Recording.Rate;
    result.BandLow = bands.BandLow;
    result.BandHigh =
        bands.BandHigh < 0 ? DefaultBandHigh(rate) : std::min(bands.BandHigh, rate / 2);
    if (result.BandLow <= 0) result.BandLow = result.Facts.BinWidth;
    result.Bands = OctaveBands(bands.Fraction, result.BandLow, result.BandHigh);
    if (result.Bands.empty()) {
        failure = {FailureKind::Unsuitable, "no band lies within the range"};
        return false;
    }
    for (const auto& band : result.Bands) {
        result.Narrow.push_back(band.UpperHz - band.LowerHz < 2 * result.Facts.BinWidth);
    }
    for (const auto& density : average.Power) {
        std::vector<double> powers;
        double total = 0;
        for (const auto& band : result.Bands) {
            powers.push_back(Power(density, result.Facts.BinWidth, bands.Weight, band));
            total += powers.back();
        }
        result.Power.push_back(std::move(powers));
        result.Total.push_back(total);
    }
    return true;
}

bool MeasureBands(const WelchSettings& settings, const BandSettings& bands, BandResult& result,
                  Failure& failure) {
    AverageResult average;
    if (!MeasureAverage(settings, Scale::Density, 0, average, failure)) return false;
    return BandsOfDensity(average, bands, result, failure);
}

}  // namespace measurement
