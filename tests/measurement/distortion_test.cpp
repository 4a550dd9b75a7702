// Distortion of tones with harmonics of known level, off the bin centres, in a little noise.
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "measurement/distortion.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

constexpr int Rate = 48000;

struct ToneRow {
    const char* Name;
    double FundamentalHz;
    double Amplitude;
    /// The harmonics' levels in dB relative to the fundamental, from the 2nd on.
    std::vector<double> HarmonicsDbc;
    /// The harmonic orders that lie above the band top.
    int FirstAboveBand;
};

using fixture::PrintTo;

std::string Tones(const fixture::TempDir& folder, const ToneRow& row) {
    const int frames = Rate * 2;
    std::mt19937 random(26);
    // Noise 140 dB below full scale: far enough under the weakest harmonic (-92 dBFS) that its
    // cross term with it, averaged over ten segments only, stays below a thousandth of a dB.
    std::normal_distribution<double> normal(0, 1e-7);
    std::vector<double> interleaved(2 * frames);
    for (int j = 0; j < frames; ++j) {
        double t = static_cast<double>(j) / Rate;
        double sample = row.Amplitude * std::sin(2 * std::numbers::pi * row.FundamentalHz * t);
        for (std::size_t h = 0; h < row.HarmonicsDbc.size(); ++h) {
            double amplitude = row.Amplitude * std::pow(10, row.HarmonicsDbc[h] / 20);
            sample += amplitude * std::sin(2 * std::numbers::pi * (h + 2) * row.FundamentalHz * t);
        }
        interleaved[2 * j] = sample + normal(random);
        interleaved[2 * j + 1] = sample + normal(random);
    }
    std::string path = folder.File("tones.wav");
    fixture::WriteSound(path, interleaved, 2, Rate, SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
    return path;
}

class Distortion : public testing::TestWithParam<ToneRow> {};

TEST_P(Distortion, ReadsTheKnownHarmonics) {
    const ToneRow& row = GetParam();
    fixture::TempDir folder;
    measurement::WelchSettings settings;
    settings.Path = Tones(folder, row);
    settings.Window = {report::PeriodicWindowKind::Kaiser, 20};
    measurement::DistortionResult result;
    measurement::Failure failure;
    ASSERT_TRUE(measurement::MeasureDistortion(settings, {}, result, failure)) << failure.Reason;
    ASSERT_EQ(result.Channels.size(), 2u);
    double distortion = 0;
    for (double dbc : row.HarmonicsDbc) distortion += std::pow(10, dbc / 10);
    for (const auto& channel : result.Channels) {
        EXPECT_NEAR(channel.FundamentalHz, row.FundamentalHz, 0.05);
        EXPECT_NEAR(channel.FundamentalDb, 20 * std::log10(row.Amplitude), 0.01);
        // The lobes hold all but a sliver of each tone's power: a hundredth of a dB.
        EXPECT_NEAR(channel.ThdDb, 10 * std::log10(distortion), 0.01);
        EXPECT_NEAR(channel.ThdPercent, 100 * std::sqrt(distortion), 0.01 * channel.ThdPercent);
        EXPECT_LE(channel.ThdNDb, channel.ThdDb + 0.1);
        EXPECT_DOUBLE_EQ(channel.SinadDb, -channel.ThdNDb);
        for (const auto& harmonic : channel.Harmonics) {
            SCOPED_TRACE(harmonic.Order);
            if (harmonic.Order >= row.FirstAboveBand) {
                EXPECT_TRUE(std::isnan(harmonic.LevelDbc));
                continue;
            }
            std::size_t index = harmonic.Order - 2;
            if (index < row.HarmonicsDbc.size()) {
                EXPECT_NEAR(harmonic.LevelDbc, row.HarmonicsDbc[index], 0.02);
                EXPECT_TRUE(harmonic.AboveNoise);
            } else {
                EXPECT_FALSE(harmonic.AboveNoise);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tones, Distortion,
    testing::Values(ToneRow{"SecondAndThird", 997.3, 0.5, {-40, -50}, 99},
                    ToneRow{"FiveHarmonics", 441, 0.25, {-30, -45, -60, -70, -80}, 99},
                    ToneRow{"HarmonicsAboveTheBand", 4567, 0.5, {-60, -66}, 5}),
    fixture::RowName{});

}  // namespace
