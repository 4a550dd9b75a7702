// The segments shared among threads give the averages of one thread: each thread reads its own
// consecutive segments, and only the order of the sums differs.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "measurement/average.h"
#include "measurement/response.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

struct ThreadRow {
    const char* Name;
    measurement::Averaging Average;
    int Threads;
};

using fixture::PrintTo;

std::string Noise(const fixture::TempDir& folder) {
    std::mt19937 random(26);
    std::normal_distribution<double> normal(0, 0.1);
    std::vector<double> interleaved(2 * 40000);
    for (std::size_t j = 0; j < interleaved.size(); ++j) {
        // Channel 2 a delayed copy of channel 1 with noise of its own.
        interleaved[j] =
            j % 2 == 0 || j < 20 ? normal(random) : interleaved[j - 19] + 0.01 * normal(random);
    }
    std::string path = folder.File("noise.wav");
    fixture::WriteSound(path, interleaved, 2, 48000, SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
    return path;
}

class Threads : public testing::TestWithParam<ThreadRow> {};

TEST_P(Threads, GiveTheAveragesOfOne) {
    fixture::TempDir folder;
    measurement::WelchSettings settings;
    settings.Path = Noise(folder);
    settings.Segment = 1000;
    settings.Overlap = 300;
    settings.Average = GetParam().Average;
    settings.Threads = 1;
    measurement::AverageResult one, several;
    measurement::Failure failure;
    ASSERT_TRUE(
        measurement::MeasureAverage(settings, measurement::Scale::Density, 0, one, failure));
    settings.Threads = GetParam().Threads;
    ASSERT_TRUE(
        measurement::MeasureAverage(settings, measurement::Scale::Density, 0, several, failure));
    for (int c = 0; c < 2; ++c) {
        for (int k = 0; k < one.Facts.Bins; ++k) {
            // Sums in another order: a few units in the last place.
            EXPECT_NEAR(several.Power[c][k], one.Power[c][k], 1e-13 * one.Power[c][k]);
        }
    }
    if (GetParam().Average == measurement::Averaging::Peak) return;
    measurement::ResponseSettings response;
    response.DelayAuto = true;
    measurement::ResponseResult oneResponse, severalResponse;
    settings.Threads = 1;
    ASSERT_TRUE(measurement::MeasureResponse(settings, response, oneResponse, failure));
    settings.Threads = GetParam().Threads;
    ASSERT_TRUE(measurement::MeasureResponse(settings, response, severalResponse, failure));
    EXPECT_EQ(severalResponse.Shift, oneResponse.Shift);
    EXPECT_NEAR(severalResponse.DelaySamples, oneResponse.DelaySamples, 1e-9);
    for (int k = 0; k < oneResponse.Facts.Bins; ++k) {
        EXPECT_NEAR(severalResponse.Coherence[k], oneResponse.Coherence[k], 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, Threads,
                         testing::Values(ThreadRow{"MeanInTwo", measurement::Averaging::Mean, 2},
                                         ThreadRow{"MeanInThree", measurement::Averaging::Mean, 3},
                                         ThreadRow{"PeakInThree", measurement::Averaging::Peak, 3},
                                         ThreadRow{"MoreThreadsThanWorthIt",
                                                   measurement::Averaging::Mean, 1000}),
                         fixture::RowName{});

}  // namespace
