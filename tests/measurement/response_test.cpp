// The response on signals of known relation: channel 2 as channel 1 delayed by a known number of
// samples, either way round and inverted or not, measured with and without alignment.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "measurement/response.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

constexpr int Rate = 48000;
constexpr int Segment = 8192;
constexpr int Frames = Segment * 8;

struct DelayRow {
    const char* Name;
    int Delay;
    double Sign;
    bool Align;
};

using fixture::PrintTo;

/// White noise in channel 1, and channel 2 the same noise Delay samples later times Sign.
std::string DelayedNoise(const fixture::TempDir& folder, const DelayRow& row) {
    std::mt19937 random(26);
    std::normal_distribution<double> normal(0, 0.1);
    std::vector<double> noise(Frames + 2 * 4096);
    for (double& sample : noise) sample = normal(random);
    std::vector<double> interleaved(2 * Frames);
    for (int j = 0; j < Frames; ++j) {
        interleaved[2 * j] = noise[4096 + j];
        interleaved[2 * j + 1] = row.Sign * noise[4096 + j - row.Delay];
    }
    std::string path = folder.File("delayed.wav");
    fixture::WriteSound(path, interleaved, 2, Rate, SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
    return path;
}

class ResponseDelay : public testing::TestWithParam<DelayRow> {};

TEST_P(ResponseDelay, FindsTheDelayAndPolarity) {
    const DelayRow& row = GetParam();
    fixture::TempDir folder;
    measurement::WelchSettings settings;
    settings.Path = DelayedNoise(folder, row);
    settings.Segment = Segment;
    settings.Overlap = Segment / 2;
    measurement::ResponseSettings response;
    response.DelayAuto = row.Align;
    measurement::ResponseResult result;
    measurement::Failure failure;
    ASSERT_TRUE(measurement::MeasureResponse(settings, response, result, failure))
        << failure.Reason;
    // A whole-sample delay of white noise peaks on its sample; the parabola's pull from the
    // uneven neighbours stays far below a tenth.
    EXPECT_NEAR(result.DelaySamples, row.Delay, 0.1);
    EXPECT_EQ(result.Inverted, row.Sign < 0);
    if (row.Align) {
        EXPECT_EQ(result.Shift, row.Delay);
        for (int k = 100; k < result.Facts.Bins - 100; k += 997) {
            EXPECT_GT(result.Coherence[k], 0.999) << "bin " << k;
            EXPECT_NEAR(std::abs(result.H[k]), 1, 1e-3) << "bin " << k;
            EXPECT_NEAR(std::abs(result.PhaseDeg[k]), row.Sign < 0 ? 180 : 0, 0.5);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Delays, ResponseDelay,
                         testing::Values(DelayRow{"Lagging", 37, 1, false},
                                         DelayRow{"Leading", -250, 1, false},
                                         DelayRow{"LaggingInverted", 37, -1, false},
                                         DelayRow{"AlignedLongDelay", 2000, 1, true},
                                         DelayRow{"AlignedInverted", -1500, -1, true}),
                         fixture::RowName{});

TEST(GroupDelay, OfAPureDelayIsTheDelay) {
    // h = exp(-i w d): a delay of d seconds; bins 10 Hz apart.
    const double seconds = 0.002;
    std::vector<std::complex<double>> h;
    for (int k = 0; k < 50; ++k) h.push_back(std::polar(1.0, -2 * M_PI * 10 * k * seconds));
    std::vector<double> coherence(50, 1.0);
    coherence[20] = 0.2;
    auto delay = measurement::GroupDelayMs(h, coherence, 0.5, 10);
    EXPECT_NEAR(delay[0], 2, 1e-9);
    EXPECT_NEAR(delay[25], 2, 1e-9);
    EXPECT_NEAR(delay[49], 2, 1e-9);
    EXPECT_TRUE(std::isnan(delay[20]));
}

}  // namespace
