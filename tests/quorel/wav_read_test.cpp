#include "quorel/quorel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quorel/owners.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

using fixture::PrintTo;

// frames frames of channels channels; sample j of channel c is (c + 1) / 8 + j / 2^15, exact in
// 16-bit PCM, so the test sees which frame and which channel landed where.
std::vector<double> Ramp(int frames, int channels) {
    std::vector<double> samples;
    for (int j = 0; j < frames; ++j) {
        for (int c = 0; c < channels; ++c) samples.push_back((c + 1) / 8.0 + (j % 4096) / 32768.0);
    }
    return samples;
}

double RampValue(int frame, int channel) { return (channel + 1) / 8.0 + (frame % 4096) / 32768.0; }

struct ReadResult {
    int32_t Delivered;
    std::vector<double> ch1, Ch2;
};

ReadResult ReadAll(const std::string& path, int32_t count, int32_t normalize = 1) {
    quorel::Wav wav(WavOpen(path.c_str(), nullptr));
    EXPECT_TRUE(wav);
    ReadResult result{0, std::vector<double>(count, -9), std::vector<double>(count, -9)};
    result.Delivered =
        WavReadReal(wav.get(), result.ch1.data(), result.Ch2.data(), count, normalize);
    return result;
}

struct ChannelCase {
    const char* Name;
    int Channels;
    int SecondChannel;  // the file's channel that arrives in the second buffer
};

class WavReadChannels : public testing::TestWithParam<ChannelCase> {};

TEST_P(WavReadChannels, DeliversTheFirstTwoChannelsOrMonoTwice) {
    const ChannelCase& c = GetParam();
    fixture::TempDir dir;
    const std::string path = dir.File("sound.wav");
    constexpr int Frames = 10000;  // more than one internal chunk
    fixture::WriteSound(path, Ramp(Frames, c.Channels), c.Channels, 8000);

    const ReadResult read = ReadAll(path, Frames);
    ASSERT_EQ(read.Delivered, Frames);
    for (int frame : {0, 1, 4095, 4096, 8191, 8192, Frames - 1}) {
        SCOPED_TRACE(frame);
        EXPECT_DOUBLE_EQ(read.ch1[frame], RampValue(frame, 0));
        EXPECT_DOUBLE_EQ(read.Ch2[frame], RampValue(frame, c.SecondChannel));
    }
}

INSTANTIATE_TEST_SUITE_P(Channels, WavReadChannels,
                         testing::Values(ChannelCase{"Mono", 1, 0}, ChannelCase{"Stereo", 2, 1},
                                         ChannelCase{"Three", 3, 1}, ChannelCase{"Six", 6, 1}),
                         fixture::RowName{});

TEST(WavRead, ShortFileDeliversWhatItHasAndLeavesTheRestAlone) {
    fixture::TempDir dir;
    const std::string path = dir.File("short.wav");
    fixture::WriteSound(path, Ramp(100, 2), 2, 8000);

    const ReadResult read = ReadAll(path, 256);
    EXPECT_EQ(read.Delivered, 100);
    EXPECT_DOUBLE_EQ(read.Ch2[99], RampValue(99, 1));
    EXPECT_EQ(read.ch1[100], -9);
    EXPECT_EQ(read.Ch2[255], -9);
}

TEST(WavRead, SuccessiveReadsContinueAndEndWithZero) {
    fixture::TempDir dir;
    const std::string path = dir.File("sound.wav");
    fixture::WriteSound(path, Ramp(300, 2), 2, 8000);
    quorel::Wav wav(WavOpen(path.c_str(), nullptr));
    ASSERT_TRUE(wav);

    std::vector<double> ch1(200), ch2(200);
    EXPECT_EQ(WavReadReal(wav.get(), ch1.data(), ch2.data(), 200, 1), 200);
    EXPECT_EQ(WavReadReal(wav.get(), ch1.data(), ch2.data(), 200, 1), 100);
    EXPECT_DOUBLE_EQ(ch1[0], RampValue(200, 0));
    EXPECT_EQ(WavReadReal(wav.get(), ch1.data(), ch2.data(), 200, 1), 0);
    EXPECT_EQ(WavReadReal(wav.get(), ch1.data(), ch2.data(), 0, 1), 0);
}

struct ScaleCase {
    const char* Name;
    int Format;
    double Written;
    int32_t Normalize;
    double Expected;
};

class WavReadScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(WavReadScale, DeliversSamplesAtTheChosenScale) {
    const ScaleCase& c = GetParam();
    fixture::TempDir dir;
    const std::string path = dir.File("sound.wav");
    fixture::WriteSound(path, std::vector<double>(8, c.Written), 2, 8000, c.Format);

    const ReadResult read = ReadAll(path, 4, c.Normalize);
    ASSERT_EQ(read.Delivered, 4);
    EXPECT_DOUBLE_EQ(read.ch1[3], c.Expected);
    EXPECT_DOUBLE_EQ(read.Ch2[3], c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, WavReadScale,
    testing::Values(
        ScaleCase{"FloatBeyondFullScaleKept", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1.5, 1, 1.5},
        ScaleCase{"FloatNotNormalizedAsStored", SF_FORMAT_WAV | SF_FORMAT_FLOAT, -2.25, 0, -2.25},
        ScaleCase{"DoubleBeyondFullScaleKept", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 3.0, 1, 3.0},
        ScaleCase{"Pcm16Normalized", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.5, 1, 0.5},
        ScaleCase{"Pcm16StoredValue", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.5, 0, 16384},
        ScaleCase{"Pcm24StoredValue", SF_FORMAT_WAV | SF_FORMAT_PCM_24, -0.5, 0, -4194304},
        ScaleCase{"Pcm16NegativeFullScale", SF_FORMAT_WAV | SF_FORMAT_PCM_16, -1.0, 1, -1.0}),
    fixture::RowName{});

}  // namespace
