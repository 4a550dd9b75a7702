// The averaged spectrum's levels of signals whose levels are known: a sine on a bin centre reads
// its amplitude under every window, half a bin off the window's scalloping loss lower, and DC
// is not doubled.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "measurement/average.h"
#include "measurement/levels.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

using report::PeriodicWindowKind;

constexpr int Rate = 48000;
constexpr int Segment = 4096;

struct LevelRow {
    const char* Name;
    PeriodicWindowKind Kind;
    /// Cycles of the tone per segment: whole on a bin centre.
    double Cycles;
    double Amplitude;
    double Offset;
    /// The bin read and the level expected there, in dBFS.
    int Bin;
    double Level;
    /// Scalloping losses are quoted to two decimals.
    double Tolerance;
};

using fixture::PrintTo;

class AverageLevel : public testing::TestWithParam<LevelRow> {};

TEST_P(AverageLevel, ReadsTheKnownLevel) {
    const LevelRow& row = GetParam();
    fixture::TempDir folder;
    std::string path = folder.File("tone.wav");
    const int frames = Segment * 4;
    fixture::Tone tone{row.Amplitude, row.Cycles, Segment, row.Offset};
    fixture::WriteSound(path, fixture::Stereo(frames, tone, tone), 2, Rate,
                        SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
    measurement::WelchSettings settings;
    settings.Path = path;
    settings.Segment = Segment;
    settings.Overlap = Segment / 2;
    settings.Window = {row.Kind, 20};
    measurement::AverageResult result;
    measurement::Failure failure;
    ASSERT_TRUE(
        measurement::MeasureAverage(settings, measurement::Scale::Spectrum, 0, result, failure))
        << failure.Reason;
    EXPECT_EQ(result.Facts.Segments, 7);
    for (const auto& power : result.Power) {
        EXPECT_NEAR(measurement::LevelDb(power[row.Bin]), row.Level, row.Tolerance);
    }
}

const double Minus6 = 20 * std::log10(0.5);

INSTANTIATE_TEST_SUITE_P(
    Tones, AverageLevel,
    testing::Values(
        LevelRow{"HannOnBin", PeriodicWindowKind::Hann, 100, 0.5, 0, 100, Minus6, 1e-9},
        LevelRow{"HammingOnBin", PeriodicWindowKind::Hamming, 100, 0.5, 0, 100, Minus6, 1e-9},
        LevelRow{"BlackmanHarrisOnBin", PeriodicWindowKind::BlackmanHarris, 100, 0.5, 0, 100,
                 Minus6, 1e-9},
        LevelRow{"FlatTopOnBin", PeriodicWindowKind::FlatTop, 100, 0.5, 0, 100, Minus6, 1e-9},
        LevelRow{"KaiserOnBin", PeriodicWindowKind::Kaiser, 100, 0.5, 0, 100, Minus6, 1e-9},
        LevelRow{"RectangularOnBin", PeriodicWindowKind::Rectangular, 100, 0.5, 0, 100, Minus6,
                 1e-9},
        LevelRow{"HannHalfBinOff", PeriodicWindowKind::Hann, 100.5, 1, 0, 100, -1.42, 0.01},
        LevelRow{"BlackmanHarrisHalfBinOff", PeriodicWindowKind::BlackmanHarris, 100.5, 1, 0, 100,
                 -0.83, 0.01},
        LevelRow{"FlatTopHalfBinOff", PeriodicWindowKind::FlatTop, 100.5, 1, 0, 100, -0.01, 0.01},
        LevelRow{"RectangularHalfBinOff", PeriodicWindowKind::Rectangular, 100.5, 1, 0, 100, -3.92,
                 0.01},
        LevelRow{"DcNotDoubled", PeriodicWindowKind::Hann, 0, 0, 0.25, 0,
                 20 * std::log10(0.25) + 10 * std::log10(2.0), 1e-9}),
    fixture::RowName{});

TEST(MedianBias, IsScipysForSmallCounts) {
    // 1 + sum over i = 1 .. (n-1)/2 of 1/(2i+1) - 1/(2i).
    EXPECT_DOUBLE_EQ(measurement::MedianBias(1), 1);
    EXPECT_DOUBLE_EQ(measurement::MedianBias(3), 1 + 1.0 / 3 - 0.5);
    EXPECT_DOUBLE_EQ(measurement::MedianBias(5), 1 + 1.0 / 3 - 0.5 + 0.2 - 0.25);
}

TEST(Levels, SilenceIsMinusInfinity) {
    EXPECT_EQ(measurement::LevelDb(0), -std::numeric_limits<double>::infinity());
}

}  // namespace

namespace {

TEST(Progress, ReportsAndCancels) {
    fixture::TempDir folder;
    std::string path = folder.File("long.wav");
    fixture::Tone tone{0.5, 100, 1024, 0};
    fixture::WriteSound(path, fixture::Stereo(1024 * 200, tone, tone), 2, Rate);
    measurement::WelchSettings settings;
    settings.Path = path;
    settings.Segment = 1024;
    settings.Overlap = 512;
    std::vector<double> reports;
    settings.Report = [&](double fraction) {
        reports.push_back(fraction);
        return fraction < 0.5;
    };
    measurement::AverageResult result;
    measurement::Failure failure;
    EXPECT_FALSE(
        measurement::MeasureAverage(settings, measurement::Scale::Spectrum, 0, result, failure));
    EXPECT_EQ(failure.Kind, measurement::FailureKind::Cancelled);
    ASSERT_GE(reports.size(), 2u);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_GE(reports.back(), 0.5);
    EXPECT_LT(reports.back(), 0.7);
}

}  // namespace

namespace {

TEST(Channels, AnyTwoOfAFileWithMore) {
    // Four channels, each a tone of its own amplitude on a bin centre: the pair read is the pair
    // asked for, in its order, through whichever reader serves it.
    fixture::TempDir folder;
    std::string path = folder.File("four.wav");
    const double amplitudes[] = {0.5, 0.25, 0.125, 0.0625};
    std::vector<double> interleaved;
    for (int j = 0; j < 4096; ++j) {
        for (double amplitude : amplitudes) {
            interleaved.push_back(amplitude * std::sin(2 * std::numbers::pi * 64 * j / 1024));
        }
    }
    fixture::WriteSound(path, interleaved, 4, Rate, SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
    const measurement::ChannelPair pairs[] = {{1, 2}, {2, 1}, {3, 4}, {4, 1}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::to_string(pair.First) + "," + std::to_string(pair.Second));
        measurement::WelchSettings settings;
        settings.Path = path;
        settings.Segment = 1024;
        settings.Overlap = 512;
        settings.Channels = pair;
        measurement::AverageResult result;
        measurement::Failure failure;
        ASSERT_TRUE(
            measurement::MeasureAverage(settings, measurement::Scale::Spectrum, 0, result, failure))
            << failure.Reason;
        EXPECT_NEAR(measurement::LevelDb(result.Power[0][64]),
                    20 * std::log10(amplitudes[pair.First - 1]), 1e-9);
        EXPECT_NEAR(measurement::LevelDb(result.Power[1][64]),
                    20 * std::log10(amplitudes[pair.Second - 1]), 1e-9);
    }
}

}  // namespace
