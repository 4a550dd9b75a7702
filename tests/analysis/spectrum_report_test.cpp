#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/spectrum.h"
#include "tests/support/report_lines.h"
#include "tests/support/test_rows.h"

namespace {

using fixture::PrintTo;

using fixture::Lines;
using fixture::ReportLines;

/// A magnitude and phase for one bin of a channel.
struct Bin {
    int32_t Index;
    double Magnitude;
    double Phase = 0;
};

/// A block as TransformBlock would leave it, with the given bins set and all others zero.
SpectrumBlock MakeBlock(int32_t fftSize, uint32_t samplerate, const std::vector<Bin>& channel1,
                        const std::vector<Bin>& channel2) {
    SpectrumBlock block(fftSize, samplerate);
    EXPECT_TRUE(block.AllocateSamples());
    for (const Bin& bin : channel1) {
        block.Channel1[bin.Index] = bin.Magnitude;
        block.Channel1[block.BinCount + bin.Index] = bin.Phase;
    }
    for (const Bin& bin : channel2) {
        block.Channel2[bin.Index] = bin.Magnitude;
        block.Channel2[block.BinCount + bin.Index] = bin.Phase;
    }
    return block;
}

std::string Joined(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

/// The walk's part of a report, up to the size line: each range or data-log line as its bin
/// number, each empty line as "".
Lines WalkBins(const Lines& lines) {
    Lines bins;
    for (const std::string& line : lines) {
        if (line.starts_with("FFTsize=")) break;
        std::size_t start = line.find_first_not_of(' ');
        bins.push_back(line.empty() ? "" : line.substr(start, line.find(':') - start));
    }
    return bins;
}

const std::vector<Bin> SmallChannel1 = {{0, 1.8}, {2, 0.9, std::numbers::pi}, {5, 0.45}};
const std::vector<Bin> SmallChannel2 = {{2, 0.09}, {7, 0.18}};

TEST(SpectrumReportTest, FileReportOfSmallBlock) {
    SpectrumBlock block = MakeBlock(18, 18, SmallChannel1, SmallChannel2);
    Lines lines = ReportLines({.FFTsize = 18, .DataLog = true, .Ranges = 2}, block,
                              ReportVariant::File, "WAV header\nsecond line");
    EXPECT_EQ(Joined(lines),
              "     2: F=     2.0000 A1=  10.000000 A2=   1.000000 Fi1= 180.00000 "
              "Fi2=   0.00000 dFi=-180.00000\n"
              "    4: F=     4.0000 sum1=  10.000000 sum2=   1.000000  sum=  11.000000\n"
              "     5: F=     5.0000 A1=   5.000000 A2=   0.000000 Fi1=   0.00000 "
              "Fi2=   0.00000 dFi=   0.00000\n"
              "     7: F=     7.0000 A1=   0.000000 A2=   2.000000 Fi1=   0.00000 "
              "Fi2=   0.00000 dFi=   0.00000\n"
              "    8: F=     8.0000 sum1=   5.000000 sum2=   2.000000  sum=   7.000000\n"
              "\n"
              "FFTsize=18   Windows:No\n"
              "FFT:  CONST1=  10.000000   CONST2=   0.000000 \n"
              "FFT:  SUM1=  15.000000     SUM2=   3.000000 \n"
              "FFT:  PW=  -0.000500\n"
              "FFT:  Fmax1=    2.00  Amax1=  10.000000  Fmax2=    7.00  Amax2=   2.000000\n"
              "\n"
              "\n"
              "FILE INFO:\n"
              "WAV header\nsecond line\n");
    // The header is one line however many line breaks it holds.
    EXPECT_EQ(lines.back(), "WAV header\nsecond line");
}

TEST(SpectrumReportTest, WindowReportOfSmallBlockWithComma) {
    SpectrumBlock block = MakeBlock(18, 18, SmallChannel1, SmallChannel2);
    Lines lines = ReportLines({.FFTsize = 18, .DataLog = true, .Ranges = 2}, block,
                              ReportVariant::Window, "unused", ",");
    EXPECT_EQ(Joined(lines),
              "     2: F=     2,0000 A1=  10,000000 A2=   1,000000 Fi1= 180,00000 "
              "Fi2=   0,00000 dFi=-180,00000\n"
              "     3: F=     3,0000 sum1=  10,000000 sum2=   1,000000  sum=  11,000000\n"
              "     5: F=     5,0000 A1=   5,000000 A2=   0,000000 Fi1=   0,00000 "
              "Fi2=   0,00000 dFi=   0,00000\n"
              "     7: F=     7,0000 A1=   0,000000 A2=   2,000000 Fi1=   0,00000 "
              "Fi2=   0,00000 dFi=   0,00000\n"
              "     7: F=     7,0000 sum1=   5,000000 sum2=   2,000000  sum=   7,000000\n"
              "\n"
              "     8: F=     8,0000 sum1=   0,000000 sum2=   0,000000  sum=   0,000000\n"
              "\n"
              "FFTsize=18\n"
              "\n"
              "FFT:  CONST1=  10,000000   CONST2=   0,000000 \n"
              "FFT:  SUM1=  15,000000     SUM2=   3,000000\n"
              "FFT:  PW=  -0,000500\n"
              "\n"
              "FFT:  Fmax1=    2,00  Amax1=  10,000000  Fmax2=    7,00  Amax2=   2,000000\n");
}

TEST(SpectrumReportTest, SmallestBlockReportsOnlyTheConstants) {
    SpectrumBlock block = MakeBlock(2, 8000, {{0, 1.0}}, {});
    EXPECT_EQ(Joined(ReportLines({.FFTsize = 2, .Ranges = 1}, block, ReportVariant::File, "h")),
              "\n"
              "FFTsize=2   Windows:No\n"
              "FFT:  CONST1=  50.000000   CONST2=   0.000000 \n"
              "FFT:  SUM1=   0.000000     SUM2=   0.000000 \n"
              "FFT:  PW=   0.000000\n"
              "FFT:  Fmax1=    0.00  Amax1=   0.000000  Fmax2=    0.00  Amax2=   0.000000\n"
              "\n"
              "\n"
              "FILE INFO:\n"
              "h\n");
    EXPECT_EQ(Joined(ReportLines({.FFTsize = 2, .SumRanges = false, .Ranges = 0}, block,
                                 ReportVariant::Window)),
              "\n"
              "FFTsize=2\n"
              "\n"
              "FFT:  CONST1=  50.000000   CONST2=   0.000000 \n"
              "FFT:  SUM1=   0.000000     SUM2=   0.000000\n"
              "FFT:  PW=   0.000000\n"
              "\n"
              "FFT:  Fmax1=    0.00  Amax1=   0.000000  Fmax2=    0.00  Amax2=   0.000000\n");
}

struct RangeCase {
    const char* Name;
    ReportVariant Variant;
    AnalysisSettings Settings;
    Lines Walk;
};

Lines Multiples(int32_t first, int32_t step, int32_t count) {
    Lines bins;
    for (int32_t i = 0; i < count; ++i) bins.push_back(std::to_string(first + i * step));
    return bins;
}

Lines Concat(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr int32_t Int32Min = std::numeric_limits<int32_t>::min();

const RangeCase RangeCases[] = {
    {"FileSize18Ranges2", ReportVariant::File, {.FFTsize = 18, .Ranges = 2}, {"4", "8", ""}},
    {"WindowSize18Ranges2",
     ReportVariant::Window,
     {.FFTsize = 18, .Ranges = 2},
     {"3", "7", "", "8", ""}},
    {"FileNegativeRangesAsMagnitude",
     ReportVariant::File,
     {.FFTsize = 18, .Ranges = -2},
     {"4", "8", ""}},
    {"WindowNegativeRangesAsMagnitude",
     ReportVariant::Window,
     {.FFTsize = 18, .Ranges = -2},
     {"3", "7", "", "8", ""}},
    {"FileDefaults", ReportVariant::File, AnalysisSettings{},
     Concat(Multiples(4096, 4096, 7), {"", "32767", ""})},
    {"WindowDefaults", ReportVariant::Window, AnalysisSettings{},
     Concat(Multiples(4095, 4096, 8), {""})},
    {"FileOneRangePerBin", ReportVariant::File, {.FFTsize = 8, .Ranges = 4}, {"1", "2", "3", ""}},
    {"WindowOneRangePerBin",
     ReportVariant::Window,
     {.FFTsize = 8, .Ranges = 4},
     {"1", "2", "3", ""}},
    {"FileOneRange", ReportVariant::File, {.FFTsize = 8, .Ranges = 1}, {"", "3", ""}},
    {"WindowOneRange", ReportVariant::Window, {.FFTsize = 8, .Ranges = 1}, {"3", ""}},
    {"SumsOff", ReportVariant::File, {.FFTsize = 18, .SumRanges = false, .Ranges = 2}, {""}},
    {"SmallestBlock", ReportVariant::Window, {.FFTsize = 2, .Ranges = 1}, {""}},
    {"ZeroRangesWriteNoRangeLines", ReportVariant::File, {.FFTsize = 18, .Ranges = 0}, {""}},
    {"MoreRangesThanBinsWriteNoRangeLines",
     ReportVariant::Window,
     {.FFTsize = 18, .Ranges = 10},
     {""}},
    {"MostNegativeRangesWriteNoRangeLines",
     ReportVariant::File,
     {.FFTsize = 18, .Ranges = Int32Min},
     {""}},
};

class RangeLineTest : public testing::TestWithParam<RangeCase> {};

TEST_P(RangeLineTest, RangesCloseAtTheVariantsBins) {
    const RangeCase& c = GetParam();
    SpectrumBlock block = MakeBlock(c.Settings.FFTsize, 8000, {}, {});
    EXPECT_EQ(WalkBins(ReportLines(c.Settings, block, c.Variant)), c.Walk);
}

INSTANTIATE_TEST_SUITE_P(Cases, RangeLineTest, testing::ValuesIn(RangeCases), fixture::RowName{});

TEST(SpectrumReportTest, RangeSumsRestartAfterEachLine) {
    // Bins 1 .. 8 of channel 1 all 0.09: each File range of four bins sums to 4 * 0.09.
    std::vector<Bin> flat;
    for (int32_t i = 1; i <= 8; ++i) flat.push_back({i, 0.09});
    SpectrumBlock block = MakeBlock(18, 18, flat, {});
    Lines lines = ReportLines({.FFTsize = 18, .Ranges = 2}, block, ReportVariant::File);
    EXPECT_EQ(lines[0], "    4: F=     4.0000 sum1=   4.000000 sum2=   0.000000  sum=   4.000000");
    EXPECT_EQ(lines[1], "    8: F=     8.0000 sum1=   4.000000 sum2=   0.000000  sum=   4.000000");
}

struct PeakCase {
    const char* Name;
    std::vector<Bin> Channel1;
    std::vector<Bin> Channel2;
    bool Warning;
    const char* Peaks;
};

const PeakCase PeakCases[] = {
    {"PeaksAfterFirstBin",
     {{3, 0.18}},
     {{5, 0.09}},
     false,
     "FFT:  Fmax1=  300.00  Amax1=   2.000000  Fmax2=  500.00  Amax2=   1.000000"},
    {"PeakInFirstBinOfChannel1",
     {{1, 0.18}, {2, 0.09}},
     {{4, 0.09}},
     true,
     "FFT:  Fmax1=  100.00  Amax1=   2.000000  Fmax2=  400.00  Amax2=   1.000000"},
    {"TieBetweenFirstAndLaterBinKeepsFirst",
     {{6, 0.09}},
     {{1, 0.27}, {3, 0.27}},
     true,
     "FFT:  Fmax1=  600.00  Amax1=   1.000000  Fmax2=  100.00  Amax2=   3.000000"},
    {"SilentChannelsRaiseNoWarning",
     {},
     {},
     false,
     "FFT:  Fmax1=    0.00  Amax1=   0.000000  Fmax2=    0.00  Amax2=   0.000000"},
    {"OneSilentChannel",
     {},
     {{8, 0.09}},
     false,
     "FFT:  Fmax1=    0.00  Amax1=   0.000000  Fmax2=  800.00  Amax2=   1.000000"},
};

class PeakTest : public testing::TestWithParam<PeakCase> {};

TEST_P(PeakTest, PeaksAndFirstBinWarning) {
    const PeakCase& c = GetParam();
    // FFT size 18 at 1800 Hz: bins 100 Hz apart, amplitude scale 0.09.
    SpectrumBlock block = MakeBlock(18, 1800, c.Channel1, c.Channel2);
    for (ReportVariant variant : {ReportVariant::File, ReportVariant::Window}) {
        Lines lines = ReportLines({.FFTsize = 18, .SumRanges = false, .Ranges = 2}, block, variant);
        const std::size_t peaks =
            variant == ReportVariant::File ? lines.size() - 5 : lines.size() - 1;
        EXPECT_EQ(lines[peaks], c.Peaks);
        const std::size_t warning = variant == ReportVariant::File ? peaks - 1 : peaks - 2;
        EXPECT_EQ(lines[warning] == "Warning, possible error. Amax in first point.", c.Warning);
        EXPECT_EQ(lines.size(), (variant == ReportVariant::File ? 10u : 8u) + c.Warning);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PeakTest, testing::ValuesIn(PeakCases), fixture::RowName{});

TEST(SpectrumReportTest, DataLogTakesBinsStrictlyAboveThresholdInEitherChannel) {
    for (ReportVariant variant : {ReportVariant::File, ReportVariant::Window}) {
        SCOPED_TRACE(variant == ReportVariant::File ? "File" : "Window");
        const double scale = AmplitudeScale(1024, variant);
        const double threshold = scale * 1e-6;
        SpectrumBlock block =
            MakeBlock(2048, 2048, {{5, threshold}, {7, 0.5 * scale}},
                      {{5, threshold}, {6, std::nextafter(threshold, 1.0)}, {9, threshold / 2}});
        Lines lines = ReportLines(
            {.FFTsize = 2048, .DataLog = true, .SumRanges = false, .Ranges = 1}, block, variant);
        EXPECT_EQ(WalkBins(lines), (Lines{"6", "7", ""}));
        EXPECT_EQ(lines[1],
                  "     7: F=     7.0000 A1=   0.500000 A2=   0.000000 Fi1=   0.00000 "
                  "Fi2=   0.00000 dFi=   0.00000");
    }
}

struct ReleasingCase {
    const char* Name;
    ReportVariant Variant;
    base::Pages Pages;
};

const ReleasingCase ReleasingCases[] = {
    {"FileInHugePages", ReportVariant::File, base::Pages::Huge},
    {"FileInSmallPages", ReportVariant::File, base::Pages::Small},
    {"WindowInHugePages", ReportVariant::Window, base::Pages::Huge},
    {"WindowInSmallPages", ReportVariant::Window, base::Pages::Small},
};

class ReleasingReport : public testing::TestWithParam<ReleasingCase> {};

// A block of several huge pages per buffer, whose halves (magnitudes, phases) start off a page's
// boundary: a page given back before the walk has read all of its bins would change a line or
// the sums.
TEST_P(ReleasingReport, WritesTheReportOfTheWholeBlock) {
    const ReleasingCase& c = GetParam();
    constexpr int32_t Size = (int32_t{1} << 21) + 6;
    const AnalysisSettings settings{.FFTsize = Size, .DataLog = true, .Ranges = 7};
    SpectrumBlock block(Size, 48000);
    block.SamplePages = c.Pages;
    ASSERT_TRUE(block.AllocateSamples());
    // Every 97th bin strong, the others weak but counted in every sum; phases vary throughout.
    for (int32_t bin = 0; bin < block.BinCount; ++bin) {
        const double magnitude = bin % 97 == 0 ? 1000.0 + bin : 1e-9 * (bin % 13);
        block.Channel1[bin] = magnitude;
        block.Channel2[bin] = magnitude / 3;
        block.Channel1[block.BinCount + bin] = std::sin(bin * 0.001);
        block.Channel2[block.BinCount + bin] = std::cos(bin * 0.002);
    }
    std::string whole;
    WriteSpectrumReport(settings, block, c.Variant,
                        [&](std::string_view line) { (whole += line) += '\n'; });
    std::string released;
    WriteSpectrumReportReleasing(settings, block, c.Variant,
                                 [&](std::string_view line) { (released += line) += '\n'; });
    EXPECT_EQ(released.size(), whole.size());
    EXPECT_TRUE(released == whole);
    // The walked bins are given back (their pages read as zero), where the block has pages of
    // its own to give.
    if (block.Channel1.get_deleter().Mapped > 0) {
        EXPECT_EQ(block.Channel1[block.BinCount / 2], 0.0);
        EXPECT_EQ(block.Channel2[block.BinCount + block.BinCount / 2], 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReleasingReport, testing::ValuesIn(ReleasingCases),
                         fixture::RowName{});

struct HandingOnCase {
    const char* Name;
    ReportVariant Variant;
    /// Degrees per radian as the variant's lines form them.
    double Degrees(double radians) const {
        return Variant == ReportVariant::File ? radians * 57.29577951308232
                                              : radians * 180 / std::numbers::pi;
    }
};

const HandingOnCase HandingOnCases[] = {
    {"File", ReportVariant::File},
    {"Window", ReportVariant::Window},
};

class HandingOnReport : public testing::TestWithParam<HandingOnCase> {};

// A report that hands its data log on writes every other line as the whole report does, and
// hands on exactly the bins of the data-log lines, in order, with the values those lines print.
TEST_P(HandingOnReport, HandsOnTheDataLogLinesValues) {
    const HandingOnCase& c = GetParam();
    constexpr int32_t Size = 4096;
    const AnalysisSettings settings{.FFTsize = Size, .DataLog = true, .Ranges = 5};
    SpectrumBlock block(Size, 44100);
    ASSERT_TRUE(block.AllocateSamples());
    const double scale = AmplitudeScale(block.BinCount, c.Variant);
    for (int32_t bin = 0; bin < block.BinCount; ++bin) {
        // Strong in one channel, the other or both, and exactly at the threshold on some bins.
        block.Channel1[bin] = bin % 3 == 0 ? 0.01 * scale * bin : (bin % 7 == 0 ? 0.01 * scale : 0);
        block.Channel2[bin] = bin % 5 == 0 ? 0.02 * scale * bin : 0;
        block.Channel1[block.BinCount + bin] = std::sin(bin * 0.01) * 3;
        block.Channel2[block.BinCount + bin] = std::cos(bin * 0.03) * 3;
    }
    Lines whole;
    WriteSpectrumReport(settings, block, c.Variant,
                        [&](std::string_view line) { whole.emplace_back(line); });
    Lines rest;
    std::vector<DataLogBin> handed;
    WriteSpectrumReportHandingOn(
        settings, block, c.Variant, [&](std::string_view line) { rest.emplace_back(line); },
        [&](std::span<const DataLogBin> bins) {
            handed.insert(handed.end(), bins.begin(), bins.end());
        });

    Lines dataLog;
    Lines others;
    for (const std::string& line : whole) {
        (line.find(" A1=") != std::string::npos ? dataLog : others).push_back(line);
    }
    EXPECT_EQ(rest, others);
    ASSERT_EQ(handed.size(), dataLog.size());
    ASSERT_GT(handed.size(), 100u);
    for (std::size_t k = 0; k < handed.size(); ++k) {
        const DataLogBin& bin = handed[k];
        const int32_t i = bin.Bin;
        Lines line;
        WriteBinLine(block, i, c.Variant, [&](std::string_view text) { line.emplace_back(text); });
        ASSERT_EQ(line, Lines{dataLog[k]}) << "bin " << i;
        EXPECT_EQ(bin.Frequency, 44100.0 / Size * i);
        EXPECT_EQ(bin.Amplitude1, block.Channel1[i] / scale);
        EXPECT_EQ(bin.Amplitude2, block.Channel2[i] / scale);
        const double phase1 = block.Channel1[block.BinCount + i];
        const double phase2 = block.Channel2[block.BinCount + i];
        EXPECT_EQ(bin.Phase1, c.Degrees(phase1));
        EXPECT_EQ(bin.Phase2, c.Degrees(phase2));
        EXPECT_EQ(bin.PhaseDifference, c.Degrees(phase2 - phase1));
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, HandingOnReport, testing::ValuesIn(HandingOnCases),
                         fixture::RowName{});

TEST(SpectrumReportTest, CrossPowerOfLargestSizeIsFinite) {
    // 65536 bins: PW divides by 65536 * 65536, formed without overflow, and by 2.
    SpectrumBlock block = MakeBlock(131072, 44100, {{100, 65536, 1.0}}, {{100, 65536, 1.0}});
    Lines lines = ReportLines({.FFTsize = 131072, .Ranges = 8}, block, ReportVariant::Window);
    EXPECT_EQ(lines[lines.size() - 3], "FFT:  PW=   0.500000");
}

TEST(SpectrumReportTest, WindowNamesInFileSizeLine) {
    const std::pair<WindowKind, const char*> names[] = {
        {WindowKind::None, "FFTsize=8   Windows:No"},
        {WindowKind::Hamming, "FFTsize=8   Windows:Hamming"},
        {WindowKind::Hanning, "FFTsize=8   Windows:Hanning"},
        {WindowKind::Triangular, "FFTsize=8   Windows:Triangular"},
        {WindowKind::Welch, "FFTsize=8   Windows:Welch"},
        {WindowKind::Unknown, "FFTsize=8   Windows:Unknown (No windows function)"},
    };
    SpectrumBlock block = MakeBlock(8, 8000, {}, {});
    for (const auto& [kind, line] : names) {
        AnalysisSettings settings{.FFTsize = 8, .SumRanges = false, .Ranges = 1};
        settings.WindowFunction = kind;
        EXPECT_EQ(ReportLines(settings, block, ReportVariant::File)[1], line);
        EXPECT_EQ(ReportLines(settings, block, ReportVariant::Window)[1], "FFTsize=8");
    }
}

TEST(SpectrumReportTest, NegativeZeroPhasesKeepTheirSignOnlyInFile) {
    SpectrumBlock block = MakeBlock(8, 8, {{1, 1.0, -0.0}}, {{1, 1.0, -1e-9}});
    const char* expected[] = {
        "     1: F=     1.0000 A1=  25.000000 A2=  25.000000 Fi1=  -0.00000 Fi2=  -0.00000 "
        "dFi=  -0.00000",
        "     1: F=     1.0000 A1=  25.000000 A2=  25.000000 Fi1=   0.00000 Fi2=   0.00000 "
        "dFi=   0.00000",
    };
    EXPECT_EQ(ReportLines({.FFTsize = 8, .DataLog = true, .SumRanges = false, .Ranges = 1}, block,
                          ReportVariant::File)[0],
              expected[0]);
    EXPECT_EQ(ReportLines({.FFTsize = 8, .DataLog = true, .SumRanges = false, .Ranges = 1}, block,
                          ReportVariant::Window)[0],
              expected[1]);
}

TEST(SpectrumReportTest, BlockWithoutBuffersIsNotRead) {
    SpectrumBlock block(0, 8000);
    Lines lines = ReportLines({.FFTsize = 0, .Ranges = 0}, block, ReportVariant::Window);
    EXPECT_EQ(WalkBins(lines), Lines{""});
}

}  // namespace
