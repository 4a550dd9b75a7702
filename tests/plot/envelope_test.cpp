// The per-column envelope: which bins fall in which pixel column, and what each column keeps.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "render/envelope.h"

namespace {

/// Lines for the bins given, with A1 = value(bin).
template <class Value>
std::vector<report::DataLogLine> Lines(const std::vector<int32_t>& bins, Value value) {
    std::vector<report::DataLogLine> lines;
    for (int32_t bin : bins) lines.push_back({bin, static_cast<float>(value(bin)), 0, 0});
    return lines;
}

std::vector<int32_t> Range(int32_t from, int32_t to) {
    std::vector<int32_t> bins;
    for (int32_t b = from; b <= to; ++b) bins.push_back(b);
    return bins;
}

TEST(Envelope, ColumnStartsFollowTheAxis) {
    // 0 to 1000 Hz over 10 pixels, 10 Hz per bin: ten bins a column.
    const render::Axis linear(render::AxisScale::Linear, 0, 1000, 50, 60);
    EXPECT_EQ(render::ColumnStarts(linear, 10, 10),
              (std::vector<int64_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    // 10 Hz to 10 kHz over 3 pixels: a decade a column, the first bin in the first.
    const render::Axis logarithmic(render::AxisScale::Logarithmic, 10, 10000, 0, 3);
    EXPECT_EQ(render::ColumnStarts(logarithmic, 10, 3), (std::vector<int64_t>{1, 10, 100, 1000}));
}

TEST(Envelope, KeepsFirstLowestHighestAndLastOfEachColumn) {
    const auto lines = Lines(Range(1, 30), [](int32_t bin) { return (bin * 7) % 10; });
    const std::vector<int64_t> starts{0, 10, 20, 30};
    const auto columns =
        render::Envelope(lines, starts, [](const report::DataLogLine& l) { return l.Amplitude1; });
    ASSERT_EQ(columns.size(), 3u);
    // Column 0: bins 1..9 give 7 4 1 8 5 2 9 6 3.
    EXPECT_EQ(columns[0].Column, 0);
    EXPECT_EQ(columns[0].First, 7);
    EXPECT_EQ(columns[0].Low, 1);
    EXPECT_EQ(columns[0].High, 9);
    EXPECT_EQ(columns[0].Last, 3);
    EXPECT_FALSE(columns[0].Joined);
    // Column 1: bins 10..19 give 0 7 4 1 8 5 2 9 6 3, and run on from bin 9.
    EXPECT_EQ(columns[1].First, 0);
    EXPECT_EQ(columns[1].Low, 0);
    EXPECT_EQ(columns[1].High, 9);
    EXPECT_EQ(columns[1].Last, 3);
    EXPECT_TRUE(columns[1].Joined);
    // Column 2 holds bins 20..29; bin 30 lies beyond the last column.
    EXPECT_EQ(columns[2].Last, 3);
}

TEST(Envelope, GapsInTheBinsAndLeftOutLinesBreakTheLine) {
    // Bins 1..5 and 8..9 (6 and 7 were not strong); bin 9 is left out by the pick.
    const auto lines = Lines({1, 2, 3, 4, 5, 8, 9, 10}, [](int32_t bin) { return bin; });
    const std::vector<int64_t> starts{0, 2, 4, 6, 8, 10, 12};
    const auto columns = render::Envelope(lines, starts, [](const report::DataLogLine& l) {
        return l.Bin == 9 ? std::numeric_limits<double>::quiet_NaN() : l.Amplitude1;
    });
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[0].Column, 0);  // bin 1
    EXPECT_EQ(columns[1].Column, 1);  // bins 2, 3
    EXPECT_TRUE(columns[1].Joined);
    EXPECT_EQ(columns[2].Column, 2);  // bins 4, 5
    EXPECT_TRUE(columns[2].Joined);
    EXPECT_EQ(columns[3].Column, 4);  // bin 8, after the gap
    EXPECT_FALSE(columns[3].Joined);
    EXPECT_EQ(columns[4].Column, 5);  // bin 10, after the left-out bin 9
    EXPECT_FALSE(columns[4].Joined);
}

TEST(Envelope, BinsWithoutALineCanTakeAValueOfTheirOwn) {
    // Bins 3 and 7 of 1..9 have lines; the others are silent (0), two bins a column.
    const auto lines = Lines({3, 7}, [](int32_t bin) { return bin; });
    const std::vector<int64_t> starts{0, 2, 4, 6, 8, 10, 12};
    const auto columns = render::Envelope(
        lines, starts, [](const report::DataLogLine& l) { return l.Amplitude1; }, 0.0, 1, 10);
    // Columns 0 to 4 hold bins 1, 2-3, 4-5, 6-7, 8-9; column 5 lies beyond the last bin.
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[0].High, 0);
    EXPECT_FALSE(columns[0].Joined);
    EXPECT_EQ(columns[1].First, 0);
    EXPECT_EQ(columns[1].High, 3);
    EXPECT_EQ(columns[1].Last, 3);
    EXPECT_EQ(columns[2].High, 0);
    EXPECT_EQ(columns[3].First, 0);
    EXPECT_EQ(columns[3].Last, 7);
    EXPECT_EQ(columns[4].Last, 0);
    for (std::size_t c = 1; c < columns.size(); ++c) EXPECT_TRUE(columns[c].Joined) << c;
}

TEST(Envelope, CostsColumnsNotBins) {
    // A million bins over 100 columns still give 100 columns of four values.
    const auto lines = Lines(Range(1, 1000000), [](int32_t bin) { return bin % 1000; });
    const render::Axis axis(render::AxisScale::Linear, 0, 1000001, 0, 100);
    const auto starts = render::ColumnStarts(axis, 1, 100);
    const auto columns =
        render::Envelope(lines, starts, [](const report::DataLogLine& l) { return l.Amplitude1; });
    ASSERT_EQ(columns.size(), 100u);
    for (const auto& column : columns) {
        EXPECT_EQ(column.Low, 0);
        EXPECT_EQ(column.High, 999);
    }
}

}  // namespace
