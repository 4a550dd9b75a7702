#include "quorel/quorel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "quorel/quorel.hpp"
#include "tests/support/wav_fixture.h"

namespace {

struct FormatCase {
    const char* name;
    const char* extension;
    int format;
    uint32_t formatWord;
    uint32_t bits;
    double tolerance;  // of a sample read back at full scale 1
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class WavOpenFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(WavOpenFormat, ReportsFactsAndDeliversSamplesAtFullScaleOne) {
    const FormatCase& c = GetParam();
    fixture::TempDir dir;
    const std::string path = dir.file(std::string("sound.") + c.extension);
    constexpr int kFrames = 1000;
    fixture::WriteSound(path, fixture::Stereo(kFrames, {.offset = 0.5}, {.offset = -0.25}), 2,
                        48000, c.format);

    WavInfo info{};
    quorel::Wav wav(WavOpen(path.c_str(), &info));
    ASSERT_TRUE(wav);
    EXPECT_EQ(info.FormatWord, c.formatWord);
    EXPECT_EQ(info.Channels, 2u);
    EXPECT_EQ(info.Samplerate, 48000u);
    EXPECT_EQ(info.BitsPerSample, c.bits);
    EXPECT_EQ(info.Samples, uint32_t{kFrames});

    std::vector<double> ch1(kFrames), ch2(kFrames);
    ASSERT_EQ(WavReadReal(wav.get(), ch1.data(), ch2.data(), kFrames, 1), kFrames);
    EXPECT_NEAR(ch1[kFrames / 2], 0.5, c.tolerance);
    EXPECT_NEAR(ch2[kFrames / 2], -0.25, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WavOpenFormat,
    testing::Values(
        FormatCase{"WavU8", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 0x10001, 8, 1.0 / 128},
        FormatCase{"Wav16", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0x10001, 16, 1.0 / 32768},
        FormatCase{"Wav24", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 0x10001, 24, 1.0 / 8388608},
        FormatCase{"Wav32", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 0x10001, 32, 1e-9},
        FormatCase{"WavFloat", "wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0x10003, 32, 1e-7},
        FormatCase{"WavDouble", "wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 0x10003, 64, 1e-15},
        FormatCase{"WavUlaw", "wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, 0x10007, 8, 1.0 / 64},
        FormatCase{"WavexPcm16", "wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 0x10001, 16,
                   1.0 / 32768},
        FormatCase{"Aiff16", "aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 0x40001, 16, 1.0 / 32768},
        FormatCase{"Flac16", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0x50001, 16, 1.0 / 32768},
        FormatCase{"W64Pcm16", "w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 0x20001, 16, 1.0 / 32768},
        FormatCase{"Rf64Pcm24", "rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_24, 0x30001, 24,
                   1.0 / 8388608},
        FormatCase{"AuPcm16", "au", SF_FORMAT_AU | SF_FORMAT_PCM_16, 0xFF0001, 16, 1.0 / 32768}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

}  // namespace
