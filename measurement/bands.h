// Fractional-octave band levels of the averaged density: ideal bands with the limits of the
// base-ten system of IEC 61260-1 (not the responses of class-1 filters), weighted per bin.
#pragma once

#include <vector>

#include "measurement/average.h"
#include "measurement/weighting.h"
#include "measurement/welch.h"

namespace measurement {

/// One band: its name (the nominal mid frequency for octaves and thirds, else the exact one),
/// exact mid frequency and edges in Hz.
struct Band {
    double NominalHz = 0;
    double CenterHz = 0;
    double LowerHz = 0;
    double UpperHz = 0;
};

/// The 1/fraction-octave bands whose mid frequency lies within low .. high widened by half a
/// band either side: mids 1000 G^(k/B) for odd B, 1000 G^((2k+1)/(2B)) for even B, G = 10^0.3.
std::vector<Band> OctaveBands(int fraction, double low, double high);

/// What bands measures beyond the Welch settings.
struct BandSettings {
    int Fraction = 3;
    double BandLow = 20;
    /// Negative: min(20 kHz, rate / 2).
    double BandHigh = -1;
    Weighting Weight = Weighting::Z;
};

/// The band levels of each measured channel.
struct BandResult {
    WelchFacts Facts;
    double BandLow = 0;
    double BandHigh = 0;
    std::vector<Band> Bands;
    /// Narrow[b]: band b is narrower than two bins, so its level rests on one or two bins.
    std::vector<bool> Narrow;
    /// Power[c][b] in FS^2: the density integrated over the band, each bin spanning f +- df/2
    /// and split at the band's edges in proportion.
    std::vector<std::vector<double>> Power;
    /// Total[c]: the power of all the bands together.
    std::vector<double> Total;
};

/// The band levels of an averaged density (Scale::Density) for bands: what MeasureBands gives
/// for the density it measures, so that a view holding the density switches bands or weighting
/// without reading the recording again. False when no band lies within the range.
bool BandsOfDensity(const AverageResult& average, const BandSettings& bands, BandResult& result,
                    Failure& failure);

/// Measures the band levels.
bool MeasureBands(const WelchSettings& settings, const BandSettings& bands, BandResult& result,
                  Failure& failure);

}  // namespace measurement
