#include "quorel/quorel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "quorel/owners.h"
#include "tests/support/wav_fixture.h"

namespace {

class HeaderInfo : public testing::Test {
  protected:
    void SetUp() override {
        path_ = dir_.File("tone.wav");
        fixture::WriteSound(path_, fixture::Stereo(24000, {}, {}), 2, 48000,
                            SF_FORMAT_WAV | SF_FORMAT_PCM_24);
        wav_.reset(WavOpen(path_.c_str(), nullptr));
        ASSERT_TRUE(wav_);
    }

    std::string FullText() {
        std::vector<char> text(4096);
        const int32_t length = WavGetHeaderInfo(wav_.get(), text.data(), 4096);
        EXPECT_EQ(length, static_cast<int32_t>(std::strlen(text.data())));
        return text.data();
    }

    fixture::TempDir dir_;
    std::string path_;
    quorel::Wav wav_;
};

TEST_F(HeaderInfo, DescribesTheHeaderLineByLine) {
    const std::string text = FullText();
    const std::string expected = "File: " + path_ +
                                 "\n"
                                 "Container: WAV (Microsoft)\n"
                                 "Format: Signed 24 bit PCM\n"
                                 "Channels: 2\n"
                                 "Sample rate: 48000 Hz\n"
                                 "Bits per sample: 24\n"
                                 "Block align: 6 bytes\n"
                                 "Byte rate: 288000 bytes/s\n"
                                 "Frames: 24000\n"
                                 "Duration: 0.500 s";
    EXPECT_EQ(text, expected);
}

TEST_F(HeaderInfo, SmallBuffersGetANulTerminatedPrefixAndNothingBeyond) {
    const std::string full = FullText();
    constexpr char Canary = '\x5A';
    for (int32_t size : {1, 2, 16, 1024}) {
        SCOPED_TRACE(size);
        std::vector<char> buffer(size + 16, Canary);
        EXPECT_EQ(WavGetHeaderInfo(wav_.get(), buffer.data(), size),
                  static_cast<int32_t>(full.size()));
        const std::string got = buffer.data();
        EXPECT_LT(got.size(), static_cast<std::size_t>(size));
        EXPECT_EQ(got, full.substr(0, size - 1));
        for (int32_t i = size; i < size + 16; ++i) EXPECT_EQ(buffer[i], Canary) << "at " << i;
    }
}

TEST_F(HeaderInfo, RefusesAMissingOrEmptyBuffer) {
    char text[8] = "intact";
    EXPECT_EQ(WavGetHeaderInfo(wav_.get(), text, 0), -1);
    EXPECT_EQ(WavGetHeaderInfo(wav_.get(), text, -5), -1);
    EXPECT_STREQ(text, "intact");
    EXPECT_EQ(WavGetHeaderInfo(wav_.get(), nullptr, 8), -1);
}

}  // namespace
