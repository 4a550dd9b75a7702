// The spectrogram's data of a linear sweep: in every column the strongest row is the one that
// holds the sweep's frequency at the column's time.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "measurement/spectrogram.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

constexpr int Rate = 48000;
constexpr double FromHz = 500;
constexpr double ToHz = 15000;
constexpr double Seconds = 2;

struct SweepRow {
    const char* Name;
    bool LogFrequency;
    int Columns;
    int Rows;
};

using fixture::PrintTo;

std::string Sweep(const fixture::TempDir& folder) {
    const int frames = static_cast<int>(Rate * Seconds);
    std::vector<double> interleaved(2 * frames);
    const double rise = (ToHz - FromHz) / Seconds;
    for (int j = 0; j < frames; ++j) {
        double t = static_cast<double>(j) / Rate;
        double sample = 0.5 * std::sin(2 * std::numbers::pi * (FromHz * t + rise * t * t / 2));
        interleaved[2 * j] = sample;
        interleaved[2 * j + 1] = 0.5 * sample;
    }
    std::string path = folder.File("sweep.wav");
    fixture::WriteSound(path, interleaved, 2, Rate, SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
    return path;
}

class SpectrogramRidge : public testing::TestWithParam<SweepRow> {};

TEST_P(SpectrogramRidge, FollowsTheSweep) {
    const SweepRow& row = GetParam();
    fixture::TempDir folder;
    measurement::WelchSettings settings;
    settings.Path = Sweep(folder);
    settings.Segment = 1024;
    settings.Overlap = 512;
    measurement::SpectrogramSettings picture{row.Columns, row.Rows, row.LogFrequency, 0, 0};
    measurement::SpectrogramResult result;
    measurement::Failure failure;
    ASSERT_TRUE(measurement::MeasureSpectrogram(settings, picture, result, failure))
        << failure.Reason;
    ASSERT_EQ(result.Columns, std::min<int64_t>(row.Columns, result.Facts.Segments));
    const double rise = (ToHz - FromHz) / Seconds;
    for (int column = 0; column < result.Columns; ++column) {
        const double* powers = result.Power[0].data() + column * result.Rows;
        int strongest = static_cast<int>(std::max_element(powers, powers + result.Rows) - powers);
        double expected = FromHz + rise * result.TimeS[column];
        // A column spans a few segments, over which the sweep moves on: the ridge lies within
        // that movement and a row's width of the middle.
        double columnSeconds = Seconds / result.Columns + 1024.0 / Rate;
        double slack = rise * columnSeconds / 2 + 2 * result.Facts.BinWidth;
        EXPECT_GE(result.RowEdgeHz[strongest + 1] + slack, expected) << "column " << column;
        EXPECT_LE(result.RowEdgeHz[strongest] - slack, expected) << "column " << column;
        // Channel 2 is channel 1 at half the amplitude: 6 dB under it everywhere.
        EXPECT_NEAR(result.Power[1][column * result.Rows + strongest] / powers[strongest], 0.25,
                    1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Sweeps, SpectrogramRidge,
                         testing::Values(SweepRow{"Linear", false, 40, 100},
                                         SweepRow{"Logarithmic", true, 40, 100},
                                         SweepRow{"MoreColumnsThanSegments", false, 1000, 300}),
                         fixture::RowName{});

}  // namespace
