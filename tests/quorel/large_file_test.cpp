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

#include "base/unique_fd.h"
#include "quorel/owners.h"
#include "tests/support/riff_bytes.h"
#include "tests/support/wav_fixture.h"

namespace {

/// The header of an RF64 file of frames mono 16-bit frames at 48000 Hz, up to its samples.
std::string Rf64Header(uint64_t frames) {
    using fixture::Le32, fixture::Le64;
    const uint64_t data = frames * 2;
    // The RIFF size, data size and frames, 64 bits each, then an empty table of other sizes.
    const std::string ds64 = Le64(4 + 36 + 24 + 8 + data) + Le64(data) + Le64(frames) + Le32(0);
    return "RF64" + Le32(0xFFFFFFFF) + "WAVE" + fixture::Chunk("ds64", ds64) +
           fixture::Fmt({.Channels = 1, .Rate = 48000}) + fixture::Chunk("data", "", 0xFFFFFFFF);
}

TEST(WavOpen, MoreThan2To32FramesSaturateTheCountAndRead) {
    constexpr uint64_t Frames = (uint64_t{1} << 32) + 1000;
    fixture::TempDir dir;
    const std::string path = dir.File("long.wav");
    std::string bytes = Rf64Header(Frames);
    const std::size_t header = bytes.size();
    for (int j = 0; j < 64; ++j) bytes += fixture::Le16(static_cast<uint16_t>(1000 * (j % 2)));
    {
        const base::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
        ASSERT_TRUE(fd);
        ASSERT_EQ(::write(fd.get(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
        // The rest of the samples are a hole of zeros: 8 GiB that take no room.
        ASSERT_EQ(::ftruncate(fd.get(), static_cast<off_t>(header + Frames * 2)), 0);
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
