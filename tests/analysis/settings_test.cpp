#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "analysis/spectrum.h"
#include "tests/support/test_rows.h"

namespace {

using fixture::PrintTo;

struct SettingsCase {
    const char* Name;
    AnalysisSettings Settings;
    const char* Error;
};

constexpr int32_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t Int32Max = std::numeric_limits<int32_t>::max();

const SettingsCase SettingsCases[] = {
    {"Defaults", AnalysisSettings{}, ""},
    {"SmallestSize", {.FFTsize = 2, .Ranges = 1}, ""},
    {"OddSize", {.FFTsize = 9, .Ranges = 5}, ""},
    {"LargestSize", {.FFTsize = Int32Max, .Ranges = 8}, ""},
    {"NegativeRangesByMagnitude", {.FFTsize = 65536, .Ranges = -32768}, ""},
    {"AsManyRangesAsBins", {.FFTsize = 65536, .Ranges = 32768}, ""},
    {"RangesUnusedWhenSumsOff", {.FFTsize = 65536, .SumRanges = false, .Ranges = 0}, ""},
    {"SizeZero", {.FFTsize = 0, .Ranges = 8}, "FFT size must be at least 2, not 0"},
    {"SizeOne", {.FFTsize = 1, .Ranges = 1}, "FFT size must be at least 2, not 1"},
    {"NegativeSize",
     {.FFTsize = -65536, .SumRanges = false, .Ranges = 8},
     "FFT size must be at least 2, not -65536"},
    {"RangesZero",
     {.FFTsize = 65536, .Ranges = 0},
     "Number of ranges must lie between 1 and 32768 in magnitude for FFT size 65536, not 0"},
    {"MoreRangesThanBins",
     {.FFTsize = 18, .Ranges = -10},
     "Number of ranges must lie between 1 and 9 in magnitude for FFT size 18, not -10"},
    {"MostNegativeRanges",
     {.FFTsize = 65536, .Ranges = Int32Min},
     "Number of ranges must lie between 1 and 32768 in magnitude for FFT size 65536, not "
     "-2147483648"},
};

class SettingsTest : public testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsTest, ErrorSaysWhatIsWrong) {
    EXPECT_EQ(SettingsError(GetParam().Settings), GetParam().Error);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsTest, testing::ValuesIn(SettingsCases), fixture::RowName{});

TEST(BinCountTest, RoundsHalfOfTheSizeUpWithoutOverflow) {
    EXPECT_EQ(BinCount(65536), 32768);
    EXPECT_EQ(BinCount(9), 5);
    EXPECT_EQ(BinCount(2), 1);
    EXPECT_EQ(BinCount(0), 0);
    EXPECT_EQ(BinCount(-3), -1);
    EXPECT_EQ(BinCount(Int32Max), 1 << 30);
}

TEST(AmplitudeScaleTest, EachVariantFormsItsOwnWay) {
    EXPECT_EQ(AmplitudeScale(32768, ReportVariant::File), 327.68);
    EXPECT_EQ(AmplitudeScale(32768, ReportVariant::Window), 327.68);
    // 35 * 0.01 and 35 / 100.0 differ in the last bit.
    EXPECT_EQ(AmplitudeScale(35, ReportVariant::File), 35 * 0.01);
    EXPECT_EQ(AmplitudeScale(35, ReportVariant::Window), 0.35);
    EXPECT_NE(AmplitudeScale(35, ReportVariant::File), AmplitudeScale(35, ReportVariant::Window));
}

struct BlockCase {
    const char* Name;
    int32_t FftSize;
    int32_t Bins;
    std::size_t Slots;
    bool Allocates;
};

const BlockCase BlockCases[] = {
    {"Default", 65536, 32768, 65536, true},
    {"OddSizeHasRoomForThePhases", 9, 5, 10, true},
    {"Smallest", 2, 1, 2, true},
    {"TooSmall", 1, 1, 0, false},
    {"Zero", 0, 0, 0, false},
    {"Negative", -2, 0, 0, false},
};

class BlockTest : public testing::TestWithParam<BlockCase> {};

TEST_P(BlockTest, BuffersHoldBothHalvesZeroFilled) {
    const BlockCase& c = GetParam();
    SpectrumBlock block(c.FftSize, 44100);
    EXPECT_EQ(block.BinCount, c.Bins);
    EXPECT_EQ(block.SampleSlots(), c.Slots);
    ASSERT_EQ(block.AllocateSamples(), c.Allocates);
    ASSERT_EQ(block.AllocateBins(), c.Allocates);
    if (!c.Allocates) {
        EXPECT_EQ(block.Channel1, nullptr);
        EXPECT_EQ(block.Bins2, nullptr);
        return;
    }
    EXPECT_GE(block.SampleSlots(), 2 * static_cast<std::size_t>(block.BinCount));
    for (std::size_t i = 0; i < block.SampleSlots(); ++i) {
        ASSERT_EQ(block.Channel1[i], 0.0);
        ASSERT_EQ(block.Channel2[i], 0.0);
    }
    for (int32_t i = 0; i < block.BinCount; ++i) {
        ASSERT_EQ(block.Bins1[i].re, 0.0);
        ASSERT_EQ(block.Bins2[i].im, 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlockTest, testing::ValuesIn(BlockCases), fixture::RowName{});

}  // namespace
