// Band limits and names, and the levels of tones in known bands.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "measurement/bands.h"
#include "measurement/levels.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

using measurement::Weighting;

TEST(OctaveBands, ThirdsRunFromTheTwentyHertzBandToTheTwentyKilohertzBand) {
    auto bands = measurement::OctaveBands(3, 20, 20000);
    ASSERT_EQ(bands.size(), 31u);
    EXPECT_EQ(bands.front().NominalHz, 20);
    EXPECT_EQ(bands.back().NominalHz, 20000);
    EXPECT_EQ(bands[13].NominalHz, 400);
    EXPECT_EQ(bands[17].NominalHz, 1000);
    EXPECT_DOUBLE_EQ(bands[17].CenterHz, 1000);
    // Neighbouring bands share their edge.
    for (std::size_t b = 1; b < bands.size(); ++b) {
        EXPECT_NEAR(bands[b].LowerHz, bands[b - 1].UpperHz, 1e-9 * bands[b].LowerHz);
    }
}

TEST(OctaveBands, OctavesHaveTheirNominalNames) {
    // The 16 Hz octave (11.2 to 22.4 Hz) holds 20 Hz, the range's bottom.
    std::vector<double> names;
    for (const auto& band : measurement::OctaveBands(1, 20, 20000)) names.push_back(band.NominalHz);
    EXPECT_EQ(names,
              (std::vector<double>{16, 31.5, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000}));
}

TEST(OctaveBands, EvenFractionsLieBetweenTheOddOnes) {
    auto bands = measurement::OctaveBands(6, 900, 1100);
    ASSERT_FALSE(bands.empty());
    // 1000 G^(1/12) and 1000 G^(-1/12): no band is centred on 1 kHz.
    for (const auto& band : bands) {
        EXPECT_EQ(band.NominalHz, band.CenterHz);
        EXPECT_GT(std::abs(band.CenterHz - 1000), 50);
    }
}

struct ToneRow {
    const char* Name;
    double Hz;
    Weighting Weight;
    /// The nominal band the tone falls in and its level there, in dBFS (IEC 61672-1's
    /// weighting at the tone, within a hundredth of a dB).
    double BandHz;
    double Level;
    /// The weighting is applied per bin, and it changes across the tone's main lobe of four
    /// bins (23 Hz here): a few hundredths of a dB where it is steep.
    double Tolerance;
};

using fixture::PrintTo;

class BandLevel : public testing::TestWithParam<ToneRow> {};

TEST_P(BandLevel, PutsTheToneInItsBand) {
    const ToneRow& row = GetParam();
    fixture::TempDir folder;
    std::string path = folder.File("tone.wav");
    const int rate = 48000;
    fixture::Tone tone{1.0, row.Hz, static_cast<double>(rate), 0};
    fixture::WriteSound(path, fixture::Stereo(rate, tone, tone), 2, rate,
                        SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
    measurement::WelchSettings settings;
    settings.Path = path;
    settings.Segment = 8192;
    settings.Overlap = 4096;
    measurement::BandSettings bands;
    bands.Weight = row.Weight;
    measurement::BandResult result;
    measurement::Failure failure;
    ASSERT_TRUE(measurement::MeasureBands(settings, bands, result, failure)) << failure.Reason;
    for (std::size_t b = 0; b < result.Bands.size(); ++b) {
        double level = measurement::LevelDb(result.Power[0][b]);
        if (result.Bands[b].NominalHz == row.BandHz) {
            EXPECT_NEAR(level, row.Level, row.Tolerance);
        } else {
            EXPECT_LT(level, row.Level - 20) << result.Bands[b].NominalHz;
        }
    }
    EXPECT_NEAR(measurement::LevelDb(result.Total[1]), row.Level, row.Tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Tones, BandLevel,
    testing::Values(ToneRow{"OneKilohertz", 1000, Weighting::Z, 1000, 0, 0.01},
                    ToneRow{"OffCentre", 1234, Weighting::Z, 1250, 0, 0.01},
                    ToneRow{"HundredHertzA", 100, Weighting::A, 100, -19.145, 0.03},
                    ToneRow{"HundredHertzC", 100, Weighting::C, 100, -0.30, 0.03},
                    ToneRow{"TenKilohertzA", 10000, Weighting::A, 10000, -2.49, 0.03}),
    fixture::RowName{});

}  // namespace
