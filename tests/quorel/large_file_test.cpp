// A file of more than 2^32 frames, made sparse: the sample count saturates in WavInfo, the
// description gives the true count, and reading from the start works as in any file.
#include "quorel/quorel.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "quorel/quorel.hpp"
#include "tests/support/wav_fixture.h"

namespace {

void Put(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

/// The header of an RF64 file of frames mono 16-bit frames at 48000 Hz, up to its samples.
std::string Rf64Header(uint64_t frames) {
    const uint64_t data = frames * 2;
    std::string h = "RF64";
    Put(h, 0xFFFFFFFF, 4);
    h += "WAVEds64";
    Put(h, 28, 4);
    Put(h, 4 + 36 + 24 + 8 + data, 8);  // the RIFF size, data size and frames, 64 bits each
    Put(h, data, 8);
    Put(h, frames, 8);
    Put(h, 0, 4);
    h += "fmt ";
    Put(h, 16, 4);
    Put(h, 1, 2);      // integer PCM
    Put(h, 1, 2);      // one channel
    Put(h, 48000, 4);  // frames per second
    Put(h, 96000, 4);  // bytes per second
    Put(h, 2, 2);      // block alignment
    Put(h, 16, 2);     // bits per sample
    h += "data";
    Put(h, 0xFFFFFFFF, 4);
    return h;
}

TEST(WavOpen, MoreThan2To32FramesSaturateTheCountAndRead) {
    constexpr uint64_t Frames = (uint64_t{1} << 32) + 1000;
    fixture::TempDir dir;
    const std::string path = dir.file("long.wav");
    std::string bytes = Rf64Header(Frames);
    const std::size_t header = bytes.size();
    for (int j = 0; j < 64; ++j) Put(bytes, static_cast<uint16_t>(int16_t{1000} * (j % 2)), 2);
    {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        // The rest of the samples are a hole of zeros: 8 GiB that take no room.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(header + Frames * 2)), 0);
        ::close(fd);
    }

    WavInfo info{};
    quorel::Wav wav(WavOpen(path.c_str(), &info));
    ASSERT_TRUE(wav);
    EXPECT_EQ(info.Samples, 0xFFFFFFFFu);
    EXPECT_EQ(info.FormatWord, QUOREL_FORMAT_WORD(QUOREL_CONTAINER_RF64, QUOREL_ENCODING_PCM));
    char text[1024];
    WavGetHeaderInfo(wav.get(), text, sizeof text);
    EXPECT_NE(std::strstr(text, "Frames: 4294968296"), nullptr) << text;

    std::vector<double> ch1(128, -9), ch2(128, -9);
    ASSERT_EQ(WavReadReal(wav.get(), ch1.data(), ch2.data(), 128, 0), 128);
    EXPECT_EQ(ch1[1], 1000);
    EXPECT_EQ(ch2[63], 1000);
    EXPECT_EQ(ch1[64], 0);
}

}  // namespace
