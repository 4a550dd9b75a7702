#include "quorel/quorel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "quorel/owners.h"
#include "tests/support/riff_bytes.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

using fixture::PrintTo;

using fixture::Chunk;

struct FormatCase {
    const char* Name;
    const char* Extension;
    int Format;
    uint32_t FormatWord;
    uint32_t Bits;
    double Tolerance;  // of a sample read back at full scale 1
};

class WavOpenFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(WavOpenFormat, ReportsFactsAndDeliversSamplesAtFullScaleOne) {
    const FormatCase& c = GetParam();
    fixture::TempDir dir;
    const std::string path = dir.File(std::string("sound.") + c.Extension);
    constexpr int Frames = 1000;
    fixture::WriteSound(path, fixture::Stereo(Frames, {.Offset = 0.5}, {.Offset = -0.25}), 2, 48000,
                        c.Format);

    WavInfo info{};
    quorel::Wav wav(WavOpen(path.c_str(), &info));
    ASSERT_TRUE(wav);
    EXPECT_EQ(info.FormatWord, c.FormatWord);
    EXPECT_EQ(info.Channels, 2u);
    EXPECT_EQ(info.Samplerate, 48000u);
    EXPECT_EQ(info.BitsPerSample, c.Bits);
    EXPECT_EQ(info.Samples, uint32_t{Frames});

    std::vector<double> ch1(Frames), ch2(Frames);
    ASSERT_EQ(WavReadReal(wav.get(), ch1.data(), ch2.data(), Frames, 1), Frames);
    EXPECT_NEAR(ch1[Frames / 2], 0.5, c.Tolerance);
    EXPECT_NEAR(ch2[Frames / 2], -0.25, c.Tolerance);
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
        FormatCase{"AuPcm16", "au", SF_FORMAT_AU | SF_FORMAT_PCM_16, 0xFF0001, 16, 1.0 / 32768},
        FormatCase{"CafPcm16", "caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 0xFF0001, 16, 1.0 / 32768},
        FormatCase{"AiffcFloat", "aifc", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 0x40003, 32, 1e-7},
        FormatCase{"OggVorbis", "ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0xFF00FF, 0, 0.02}),
    fixture::RowName{});

// A canonical 44-byte RIFF WAVE header of 16-bit integer PCM followed by dataBytes (an even
// number) zero bytes; declaredData is what the data chunk claims to hold.
std::string PcmWav(uint16_t channels, uint32_t samplerate, uint32_t dataBytes,
                   uint32_t declaredData) {
    return fixture::Riff(fixture::Fmt({.Channels = channels, .Rate = samplerate}) +
                             fixture::Chunk("data", std::string(dataBytes, '\0'), declaredData),
                         36 + declaredData);
}

// A file of 256 stereo 16-bit frames in the given container, written by libsndfile.
std::string Made(const fixture::TempDir& dir, int container) {
    const std::string path = dir.File("input.wav");
    fixture::WriteSound(path, fixture::Stereo(256, {.Offset = 0.5}, {.Offset = -0.25}), 2, 8000,
                        container | SF_FORMAT_PCM_16);
    return path;
}

bool AllZero(const WavInfo& info) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
    return std::all_of(bytes, bytes + sizeof info, [](unsigned char b) { return b == 0; });
}

struct BadInputCase {
    const char* Name;
    std::function<std::string(const fixture::TempDir&)> Make;  // returns the path to open
};

class WavOpenBadInput : public testing::TestWithParam<BadInputCase> {};

TEST_P(WavOpenBadInput, FailsWithAnAllZeroRecord) {
    fixture::TempDir dir;
    const std::string path = GetParam().Make(dir);
    WavInfo info;
    std::memset(&info, 0xAB, sizeof info);
    errno = 0;
    EXPECT_EQ(WavOpen(path.c_str(), &info), 0u);
    EXPECT_TRUE(AllZero(info));
    // Only a shortage of memory reads as one.
    EXPECT_NE(errno, 0);
    EXPECT_NE(errno, ENOMEM);
}

std::string Written(const fixture::TempDir& dir, std::string_view bytes) {
    const std::string path = dir.File("input.wav");
    fixture::WriteBytes(path, bytes);
    return path;
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, WavOpenBadInput,
    testing::Values(
        BadInputCase{"MissingFile", [](const auto& dir) { return dir.File("missing.wav"); }},
        BadInputCase{"Folder", [](const auto& dir) { return dir.Path().string(); }},
        BadInputCase{"Fifo",
                     [](const auto& dir) {
                         const std::string path = dir.File("fifo.wav");
                         EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
                         return path;
                     }},
        BadInputCase{"Device", [](const auto&) { return std::string("/dev/zero"); }},
        BadInputCase{"EmptyFile", [](const auto& dir) { return Written(dir, ""); }},
        BadInputCase{"NotAudio",
                     [](const auto& dir) {
                         return Written(dir, std::string(4096, 'x') + "plain text, no sound");
                     }},
        BadInputCase{
            "TruncatedHeader",
            [](const auto& dir) { return Written(dir, PcmWav(2, 8000, 0, 0).substr(0, 30)); }},
        BadInputCase{"ZeroChannels",
                     [](const auto& dir) { return Written(dir, PcmWav(0, 8000, 400, 400)); }},
        BadInputCase{"ZeroSampleRate",
                     [](const auto& dir) { return Written(dir, PcmWav(2, 0, 400, 400)); }},
        // Containers the reader knows but the library refuses before any parser reads them.
        BadInputCase{"Mat5", [](const auto& dir) { return Made(dir, SF_FORMAT_MAT5); }},
        BadInputCase{"Mat4", [](const auto& dir) { return Made(dir, SF_FORMAT_MAT4); }},
        BadInputCase{"Paf", [](const auto& dir) { return Made(dir, SF_FORMAT_PAF); }},
        BadInputCase{"Ircam", [](const auto& dir) { return Made(dir, SF_FORMAT_IRCAM); }},
        BadInputCase{"Nist", [](const auto& dir) { return Made(dir, SF_FORMAT_NIST); }},
        BadInputCase{"Voc", [](const auto& dir) { return Made(dir, SF_FORMAT_VOC); }},
        BadInputCase{"Mpeg",
                     [](const auto& dir) {
                         return Written(dir, "\xFF\xFB\x90\x00" + std::string(4000, '\0'));
                     }}),
    fixture::RowName{});

// MPEG streams inside WAVE files: the decoder writes on standard error whatever the caller
// wants, so the library refuses them before the reader sees the file. Each layout of chunks
// wraps each declaration of MPEG around a damaged and an intact stream; the same layouts
// around PCM open, so that the chunk walk refuses nothing else.
struct WaveLayout {
    const char* Name;
    std::function<std::string(const std::string& fmt, const std::string& data)> Wrap;
};

const WaveLayout WaveLayouts[] = {
    {"Riff",
     [](const auto& fmt, const auto& data) { return fixture::Riff(fmt + Chunk("data", data)); }},
    {"RiffWithAnOddChunkFirst",
     [](const auto& fmt, const auto& data) {
         return fixture::Riff(Chunk("LIST", "abcde") + Chunk("JUNK", std::string(3000, '\0')) +
                              fmt + Chunk("data", data));
     }},
    {"Rf64",
     [](const auto& fmt, const auto& data) {
         const std::string rest = fmt + Chunk("data", data, 0xFFFFFFFF);
         const std::string ds64 =
             Chunk("ds64", fixture::Le64(4 + 36 + rest.size()) + fixture::Le64(data.size()) +
                               fixture::Le64(0) + fixture::Le32(0));
         return "RF64" + fixture::Le32(0xFFFFFFFF) + "WAVE" + ds64 + rest;
     }},
};

struct WaveEncoding {
    const char* Name;
    std::function<std::string()> Fmt;
};

const WaveEncoding MpegDeclarations[] = {
    {"MpegLayer3", fixture::MpegLayer3Fmt},
    {"Mpeg", fixture::MpegFmt},
    {"ExtensibleMpegLayer3", [] { return fixture::ExtensibleFmt(fixture::MpegLayer3Tag, 0); }},
    {"ExtensibleMpeg", [] { return fixture::ExtensibleFmt(fixture::MpegTag, 0); }},
};

const WaveEncoding PcmDeclarations[] = {
    {"Pcm", [] { return fixture::Fmt({}); }},
    {"ExtensiblePcm", [] { return fixture::ExtensibleFmt(1); }},
};

using MpegCase = std::tuple<WaveLayout, WaveEncoding, bool>;

class WavOpenMpeg : public testing::TestWithParam<MpegCase> {};

TEST_P(WavOpenMpeg, IsRefusedBeforeTheDecoderRuns) {
    const auto& [layout, encoding, intact] = GetParam();
    fixture::TempDir dir;
    const std::string stream =
        intact ? fixture::Mp3Stream(dir.File("stream.mp3")) : fixture::DamagedMpegStream();
    ASSERT_GT(stream.size(), 1000u);
    WavInfo info;
    std::memset(&info, 0xAB, sizeof info);
    errno = 0;
    EXPECT_EQ(WavOpen(Written(dir, layout.Wrap(encoding.Fmt(), stream)).c_str(), &info), 0u);
    EXPECT_TRUE(AllZero(info));
    EXPECT_EQ(errno, EINVAL);
}

std::string MpegCaseName(const testing::TestParamInfo<MpegCase>& info) {
    const auto& [layout, encoding, intact] = info.param;
    return std::string(layout.Name) + encoding.Name + (intact ? "Intact" : "Damaged");
}

INSTANTIATE_TEST_SUITE_P(MpegInWave, WavOpenMpeg,
                         testing::Combine(testing::ValuesIn(WaveLayouts),
                                          testing::ValuesIn(MpegDeclarations), testing::Bool()),
                         MpegCaseName);

/// value in bytes bytes, most significant first.
std::string BigEndian(uint32_t value, int bytes) {
    const std::string text = fixture::LittleEndian(value, bytes);
    return {text.rbegin(), text.rend()};
}

/// A RIFX WAVE file, every number big-endian: a format chunk of fmt's bytes and a data chunk.
std::string Rifx(const std::string& fmt, const std::string& data) {
    std::string body = "WAVE" + ("fmt " + BigEndian(fmt.size(), 4) + fmt);
    body += "data" + BigEndian(data.size(), 4) + data + std::string(data.size() % 2, '\0');
    return "RIFX" + BigEndian(body.size(), 4) + body;
}

TEST(WavOpenRifx, MpegIsRefusedAndPcmOpens) {
    const auto be = BigEndian;
    const std::string mpegLayer3 = be(fixture::MpegLayer3Tag, 2) + be(2, 2) + be(44100, 4) +
                                   be(16000, 4) + be(1, 2) + be(0, 2) + be(12, 2) + be(1, 2) +
                                   be(2, 4) + be(418, 2) + be(1, 2) + be(1393, 2);
    fixture::TempDir dir;
    for (const std::string& stream :
         {fixture::DamagedMpegStream(), fixture::Mp3Stream(dir.File("stream.mp3"))}) {
        EXPECT_EQ(WavOpen(Written(dir, Rifx(mpegLayer3, stream)).c_str(), nullptr), 0u);
    }
    // The same walk in the other byte order finds PCM.
    const std::string pcm = be(1, 2) + be(2, 2) + be(8000, 4) + be(32000, 4) + be(4, 2) + be(16, 2);
    quorel::Wav wav(WavOpen(Written(dir, Rifx(pcm, fixture::Pcm16Data())).c_str(), nullptr));
    EXPECT_TRUE(wav);
}

using PcmCase = std::tuple<WaveLayout, WaveEncoding>;

class WavOpenPcmLayout : public testing::TestWithParam<PcmCase> {};

TEST_P(WavOpenPcmLayout, OpensAsPlainWav) {
    const auto& [layout, encoding] = GetParam();
    fixture::TempDir dir;
    WavInfo info{};
    quorel::Wav wav(
        WavOpen(Written(dir, layout.Wrap(encoding.Fmt(), fixture::Pcm16Data())).c_str(), &info));
    ASSERT_TRUE(wav);
    EXPECT_EQ(info.Samples, 256u);
    EXPECT_EQ(info.FormatWord & 0xFFFF, QUOREL_ENCODING_PCM);
}

std::string PcmCaseName(const testing::TestParamInfo<PcmCase>& info) {
    const auto& [layout, encoding] = info.param;
    return std::string(layout.Name) + encoding.Name;
}

INSTANTIATE_TEST_SUITE_P(PcmInWave, WavOpenPcmLayout,
                         testing::Combine(testing::ValuesIn(WaveLayouts),
                                          testing::ValuesIn(PcmDeclarations)),
                         PcmCaseName);

TEST(WavOpen, HandMadeHeaderOpensAsPlainWav) {
    fixture::TempDir dir;
    WavInfo info{};
    quorel::Wav wav(WavOpen(Written(dir, PcmWav(2, 8000, 400, 400)).c_str(), &info));
    ASSERT_TRUE(wav);
    EXPECT_EQ(info.Samples, 100u);
    EXPECT_EQ(info.FormatWord, uint32_t{QUOREL_FORMAT_PLAIN_WAV});
}

TEST(WavOpen, DataChunkLargerThanTheFileDeliversWhatIsThere) {
    fixture::TempDir dir;
    WavInfo info{};
    quorel::Wav wav(WavOpen(Written(dir, PcmWav(2, 8000, 400, 4000000)).c_str(), &info));
    ASSERT_TRUE(wav);
    EXPECT_LE(info.Samples, 100u);
    std::vector<double> ch1(1000, -9), ch2(1000, -9);
    EXPECT_EQ(WavReadReal(wav.get(), ch1.data(), ch2.data(), 1000, 1), int32_t(info.Samples));
    EXPECT_EQ(ch1[99], 0.0);
    EXPECT_EQ(ch1[100], -9);
}

TEST(WavOpen, ReservedWordsAreZeroAndNullRecordIsAllowed) {
    fixture::TempDir dir;
    const std::string path = Written(dir, PcmWav(1, 8000, 16, 16));
    WavInfo info;
    std::memset(&info, 0xAB, sizeof info);
    quorel::Wav wav(WavOpen(path.c_str(), &info));
    ASSERT_TRUE(wav);
    EXPECT_TRUE(std::all_of(std::begin(info.Reserved), std::end(info.Reserved),
                            [](uint8_t b) { return b == 0; }));
    quorel::Wav second(WavOpen(path.c_str(), nullptr));
    EXPECT_TRUE(second);
    EXPECT_NE(second.get(), wav.get());
    EXPECT_EQ(WavOpen(nullptr, &info), 0u);
}

TEST(WavHandles, ZeroClosedAndNeverIssuedHandlesAreRefused) {
    fixture::TempDir dir;
    const std::string path = Written(dir, PcmWav(2, 8000, 400, 400));
    const QuorelWav closed = WavOpen(path.c_str(), nullptr);
    ASSERT_NE(closed, 0u);
    ASSERT_EQ(WavClose(closed), 0);
    quorel::Wav open(WavOpen(path.c_str(), nullptr));
    ASSERT_TRUE(open);

    double ch1[4], ch2[4];
    char text[64];
    for (QuorelWav handle : {0u, closed, 0xFFFFFFF0u}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(WavReadReal(handle, ch1, ch2, 4, 1), -1);
        EXPECT_EQ(WavGetHeaderInfo(handle, text, sizeof text), -1);
        EXPECT_EQ(WavClose(handle), -1);
    }
    EXPECT_EQ(WavReadReal(open.get(), nullptr, ch2, 4, 1), -1);
    EXPECT_EQ(WavReadReal(open.get(), ch1, nullptr, 4, 1), -1);
    EXPECT_EQ(WavReadReal(open.get(), ch1, ch2, -1, 1), -1);
    EXPECT_EQ(WavReadReal(open.get(), ch1, ch2, 4, 1), 4);
}

}  // namespace
