#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/spectrum.h"
#include "quorel/owners.h"
#include "tests/support/report_lines.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

using fixture::PrintTo;

// Double samples keep tones free of quantisation, so that amplitudes come out exact to 1e-9.
constexpr int DoubleWav = SF_FORMAT_WAV | SF_FORMAT_DOUBLE;
constexpr double Tolerance = 1e-9;

class BlockTransformTest : public testing::Test {
  protected:
    std::string Write(int frames, const fixture::Tone& left, const fixture::Tone& right,
                      int samplerate = 44100) {
        std::string path = dir_.File("tone" + std::to_string(++files_) + ".wav");
        fixture::WriteSound(path, fixture::Stereo(frames, left, right), 2, samplerate, DoubleWav);
        return path;
    }

    /// Reads the first block of path and transforms it, as both front ends do.
    static SpectrumBlock Analyse(const std::string& path, const AnalysisSettings& settings) {
        WavInfo info{};
        quorel::Wav wav(WavOpen(path.c_str(), &info));
        EXPECT_TRUE(wav);
        SpectrumBlock block(settings.FFTsize, info.Samplerate);
        EXPECT_TRUE(block.AllocateSamples());
        EXPECT_TRUE(ReadBlock(wav.get(), block));
        wav.reset();
        EXPECT_TRUE(block.AllocateBins());
        EXPECT_TRUE(TransformBlock(settings, block));
        return block;
    }

  private:
    fixture::TempDir dir_;
    int files_ = 0;
};

TEST_F(BlockTransformTest, FullScaleSineOnABinPrintsAmplitude100) {
    // Bins 64 and 100 of 4096 at 44100 Hz lie at 689.0625 Hz and 1076.66015625 Hz.
    AnalysisSettings settings{.FFTsize = 4096};
    SpectrumBlock block = Analyse(Write(4096, {1.0, 64, 4096}, {0.5, 100, 4096}), settings);
    const double scale = AmplitudeScale(block.BinCount, ReportVariant::File);
    EXPECT_NEAR(block.Channel1[64] / scale, 100, Tolerance);
    EXPECT_NEAR(block.Channel2[100] / scale, 50, Tolerance);
    std::vector<std::string> lines = fixture::ReportLines(settings, block, ReportVariant::File);
    EXPECT_EQ(lines[lines.size() - 5],
              "FFT:  Fmax1=  689.06  Amax1= 100.000000  Fmax2= 1076.66  Amax2=  50.000000");
}

TEST_F(BlockTransformTest, ConstantLevelPrintsConstOf100TimesLevel) {
    AnalysisSettings settings{.FFTsize = 1024};
    settings.SumRanges = false;
    SpectrumBlock block = Analyse(Write(1024, {0, 0, 1, 0.25}, {0, 0, 1, 0.5}, 8000), settings);
    EXPECT_NEAR(block.Channel1[0] / block.FFTsize * 100, 25, Tolerance);
    EXPECT_NEAR(block.Channel2[0] / block.FFTsize * 100, 50, Tolerance);
    std::vector<std::string> lines = fixture::ReportLines(settings, block, ReportVariant::File);
    EXPECT_EQ(lines[2], "FFT:  CONST1=  25.000000   CONST2=  50.000000 ");
}

TEST_F(BlockTransformTest, MagnitudesAndPhasesFillTheirHalvesAtDefaultSize) {
    AnalysisSettings settings;
    SpectrumBlock block = Analyse(Write(65536, {0.5, 1000, 65536}, {0.25, 3000, 65536}), settings);
    ASSERT_EQ(block.BinCount, 32768);
    ASSERT_EQ(block.SampleSlots(), 65536u);
    // A sine of amplitude a on bin k: magnitude a * N / 2, phase -pi / 2 under the forward sign.
    EXPECT_NEAR(block.Channel1[1000], 16384, 1e-6);
    EXPECT_NEAR(block.Channel1[32768 + 1000], -std::numbers::pi / 2, 1e-9);
    EXPECT_NEAR(block.Channel2[3000], 8192, 1e-6);
    EXPECT_NEAR(block.Channel2[32768 + 3000], -std::numbers::pi / 2, 1e-9);
    EXPECT_NEAR(block.Channel1[3000], 0, 1e-6);
    EXPECT_NEAR(block.Channel2[32767], 0, 1e-6);
    // The phase half holds angles only, up to the last slot.
    for (std::size_t i = 32768; i < 65536; ++i) {
        ASSERT_LE(std::fabs(block.Channel1[i]), std::numbers::pi) << i;
        ASSERT_LE(std::fabs(block.Channel2[i]), std::numbers::pi) << i;
    }
}

TEST_F(BlockTransformTest, UnknownWindowTransformsExactlyLikeNone) {
    std::string path = Write(2048, {0.7, 10.5, 2048, 0.1}, {0.3, 33.25, 2048, -0.2});
    SpectrumBlock none = Analyse(path, {.FFTsize = 2048, .WindowFunction = WindowKind::None});
    SpectrumBlock unknown = Analyse(path, {.FFTsize = 2048, .WindowFunction = WindowKind::Unknown});
    const std::size_t bytes = none.SampleSlots() * sizeof(double);
    EXPECT_EQ(std::memcmp(none.Channel1.get(), unknown.Channel1.get(), bytes), 0);
    EXPECT_EQ(std::memcmp(none.Channel2.get(), unknown.Channel2.get(), bytes), 0);
}

TEST_F(BlockTransformTest, EachWindowShapesBothChannels) {
    // The DC magnitude of a constant level is the level times the sum of the weights.
    std::string path = Write(512, {0, 0, 1, 0.5}, {0, 0, 1, 0.25});
    SpectrumBlock plain = Analyse(path, {.FFTsize = 512});
    for (WindowKind kind :
         {WindowKind::Hamming, WindowKind::Hanning, WindowKind::Triangular, WindowKind::Welch}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SpectrumBlock windowed = Analyse(path, {.FFTsize = 512, .WindowFunction = kind});
        EXPECT_LT(windowed.Channel1[0], plain.Channel1[0] * 0.9);
        EXPECT_LT(windowed.Channel2[0], plain.Channel2[0] * 0.9);
        // Both channels carry the same weights.
        EXPECT_NEAR(windowed.Channel1[0] / plain.Channel1[0],
                    windowed.Channel2[0] / plain.Channel2[0], 1e-12);
    }
}

TEST_F(BlockTransformTest, SmallestSizeGivesOneMagnitudeAndOnePhase) {
    SpectrumBlock block = Analyse(Write(2, {0, 0, 1, 0.5}, {0, 0, 1, -0.25}), {.FFTsize = 2});
    ASSERT_EQ(block.BinCount, 1);
    EXPECT_NEAR(block.Channel1[0], 1.0, Tolerance);
    EXPECT_NEAR(block.Channel1[1], 0.0, Tolerance);
    EXPECT_NEAR(block.Channel2[0], 0.5, Tolerance);
    EXPECT_NEAR(std::fabs(block.Channel2[1]), std::numbers::pi, Tolerance);
}

TEST_F(BlockTransformTest, OddSizeKeepsEveryPhaseInsideTheBuffer) {
    // 9 samples: 5 bins, so the phases take slots 5 .. 9 of a 10-slot buffer.
    SpectrumBlock block = Analyse(Write(9, {1.0, 2, 9}, {0, 0, 1, 0.5}), {.FFTsize = 9});
    ASSERT_EQ(block.SampleSlots(), 10u);
    EXPECT_NEAR(block.Channel1[2], 4.5, 1e-9);
    EXPECT_NEAR(block.Channel1[5 + 2], -std::numbers::pi / 2, 1e-9);
    EXPECT_NEAR(block.Channel2[0], 4.5, 1e-9);
}

TEST_F(BlockTransformTest, TransformNeedsAllFourBuffers) {
    SpectrumBlock block(64, 8000);
    ASSERT_TRUE(block.AllocateSamples());
    EXPECT_FALSE(TransformBlock({.FFTsize = 64}, block));
}

struct ReadCase {
    const char* Name;
    int Frames;
    int32_t FftSize;
    bool Reads;
};

const ReadCase ReadCases[] = {
    {"ExactlyOneBlock", 4096, 4096, true},
    {"LongerFile", 5000, 4096, true},
    {"ShortFile", 1000, 4096, false},
    {"OneFrameShort", 4095, 4096, false},
};

class ReadBlockTest : public BlockTransformTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadBlockTest, SucceedsExactlyWhenAWholeBlockIsDelivered) {
    const ReadCase& c = GetParam();
    std::string path = Write(c.Frames, {0.5, 3, 64}, {0.5, 5, 64});
    WavInfo info{};
    quorel::Wav wav(WavOpen(path.c_str(), &info));
    ASSERT_TRUE(wav);
    SpectrumBlock block(c.FftSize, info.Samplerate);
    ASSERT_TRUE(block.AllocateSamples());
    EXPECT_EQ(ReadBlock(wav.get(), block), c.Reads);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadBlockTest, testing::ValuesIn(ReadCases), fixture::RowName{});

TEST(ReadBlockWithoutFileTest, ClosedHandleFails) {
    SpectrumBlock block(64, 8000);
    ASSERT_TRUE(block.AllocateSamples());
    EXPECT_FALSE(ReadBlock(0, block));
}

TEST_F(BlockTransformTest, StartFrameReadsTheBlockThatBeginsThere) {
    // Left: a ramp, so that the first sample of the block names its frame. Right: silence.
    constexpr int Frames = 1000;
    std::vector<double> interleaved(2 * Frames, 0);
    for (int j = 0; j < Frames; ++j) interleaved[2 * j] = j / 1024.0;
    const fixture::TempDir dir;
    const std::string path = dir.File("ramp.wav");
    fixture::WriteSound(path, interleaved, 2, 8000, DoubleWav);
    struct StartCase {
        const char* Name;
        int64_t Start;
        bool Reads;
    };
    const StartCase cases[] = {
        {"AtZero", 0, true},
        {"WithinTheFirstBlock", 37, true},
        {"BeyondOneBlock", 300, true},
        {"LastWholeBlock", Frames - 64, true},
        {"OneFrameTooFar", Frames - 63, false},
        {"Negative", -1, false},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.Name);
        quorel::Wav wav(WavOpen(path.c_str(), nullptr));
        ASSERT_TRUE(wav);
        SpectrumBlock block(64, 8000);
        ASSERT_TRUE(block.AllocateSamples());
        ASSERT_EQ(ReadBlock(wav.get(), block, c.Start), c.Reads);
        if (c.Reads) {
            EXPECT_EQ(block.Channel1[0], static_cast<double>(c.Start) / 1024.0);
        }
    }
}

TEST_F(BlockTransformTest, BinLineIsTheDataLogLineOfTheReport) {
    for (const ReportVariant variant : {ReportVariant::File, ReportVariant::Window}) {
        SCOPED_TRACE(variant == ReportVariant::File ? "File" : "Window");
        AnalysisSettings settings{.FFTsize = 1000, .DataLog = true};
        SpectrumBlock block = Analyse(Write(1000, {0.7, 31.3, 1000}, {0.2, 140.5, 1000}), settings);
        std::vector<std::string> lines = fixture::ReportLines(settings, block, variant, {}, ",");
        for (int32_t bin : {1, 31, 140, 499}) {
            fixture::Lines one;
            WriteBinLine(block, bin, variant, fixture::AppendTo(one), ",");
            ASSERT_EQ(one.size(), 1u);
            // The data log's lines start with the bin right-aligned in six columns.
            const std::string start =
                std::string(6 - std::to_string(bin).size(), ' ') + std::to_string(bin) + ": F=";
            auto line = std::find_if(lines.begin(), lines.end(),
                                     [&](const std::string& l) { return l.starts_with(start); });
            ASSERT_NE(line, lines.end()) << bin;
            EXPECT_EQ(one.front(), *line);
        }
        fixture::Lines outside;
        WriteBinLine(block, 0, variant, fixture::AppendTo(outside));
        WriteBinLine(block, 500, variant, fixture::AppendTo(outside));
        EXPECT_TRUE(outside.empty());
    }
}

}  // namespace
