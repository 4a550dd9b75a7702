// The CSV dialect of every export: fields quoted as RFC 4180 asks, and the layer column of the
// view's rows before the plot program's columns.
#include "report/csv_table.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "report/report_reader.h"
#include "tests/support/csv_comments.h"
#include "tests/support/test_rows.h"

namespace {

using fixture::PrintTo;

struct FieldCase {
    const char* Name;
    std::string Text;
    std::string Field;
};

const FieldCase FieldCases[] = {
    {"Plain", "tone.wav.txt", "tone.wav.txt"},
    {"Empty", "", ""},
    {"Comma", "a,b.txt", "\"a,b.txt\""},
    {"Quote", "say \"hi\".txt", "\"say \"\"hi\"\".txt\""},
    {"LineFeed", "two\nlines", "\"two\nlines\""},
    {"CarriageReturn", "two\rlines", "\"two\rlines\""},
    {"Blank", "a b", "a b"},
};

class Field : public testing::TestWithParam<FieldCase> {};

TEST_P(Field, IsQuotedWhereTheDialectAsks) {
    EXPECT_EQ(report::CsvField(GetParam().Text), GetParam().Field);
}

INSTANTIATE_TEST_SUITE_P(Texts, Field, testing::ValuesIn(FieldCases), fixture::RowName{});

struct FixedCase {
    const char* Name;
    double Value;
    int Decimals;
    const char* Text;
};

// The fixed notation of the exports, the same digits as std::to_chars gives on every path.
const FixedCase FixedCases[] = {
    {"Whole", 12, 6, "12.000000"},
    {"SixDecimals", 12.595344, 6, "12.595344"},
    {"FiveDecimals", -177.18618, 5, "-177.18618"},
    {"NegativeZero", -0.0, 5, "-0.00000"},
    {"TinyNegativeKeepsItsSign", -0.000001, 5, "-0.00000"},
    {"LargestOfTheFastPath", 999999999.999999, 6, "999999999.999999"},
    {"ExactHalfRoundsToEven", 2.5, 0, "2"},
    {"BeyondTheFastPath", 1e12 + 0.5, 6, "1000000000000.500000"},
};

class Fixed : public testing::TestWithParam<FixedCase> {};

TEST_P(Fixed, IsThePrintedNumber) {
    const FixedCase& c = GetParam();
    std::string text;
    report::NumberWriter number(text, false);
    number.Fixed(c.Value, c.Decimals);
    EXPECT_EQ(text, c.Text);
}

INSTANTIATE_TEST_SUITE_P(Numbers, Fixed, testing::ValuesIn(FixedCases), fixture::RowName{});

struct ExtremeRowCase {
    const char* Name;
    report::DataLogLine Line;
};

constexpr double Largest = std::numeric_limits<double>::max();

// Rows whose numbers take the most room: the largest doubles, negative, and not finite.
const ExtremeRowCase ExtremeRowCases[] = {
    {"Largest", {2147483647, Largest, Largest, Largest, Largest, 359.99999}},
    {"LargestNegative", {-2147483647, -Largest, -Largest, -Largest, -Largest, -359.99999}},
    {"NotFinite", {1, std::nan(""), -HUGE_VAL, HUGE_VAL, std::nan(""), HUGE_VAL}},
    {"Smallest", {0, 5e-324, -5e-324, 5e-324, -5e-324, 5e-324}},
};

class ExtremeRow : public testing::TestWithParam<ExtremeRowCase> {};

// A row is written through a pointer into room made for it ahead: the bound must hold for any
// number, and the digits must be those that the string writer gives each number alone.
TEST_P(ExtremeRow, FitsItsBoundWithTheWritersDigits) {
    report::Report data;
    data.Totals.FFTsize = 64;
    data.Totals.Window = "No";
    data.Samplerate = Largest;
    const report::DataLogLine& line = GetParam().Line;
    std::string row(report::CsvRowChars + 64, '#');
    const char* end = report::WriteCsvRow(row.data(), data, 1, line);
    ASSERT_LE(static_cast<std::size_t>(end - row.data()), report::CsvRowChars);
    row.resize(static_cast<std::size_t>(end - row.data()));
    std::string expected;
    report::NumberWriter number(expected, false);
    number.Integer(line.Bin);
    expected += ',', number.Shortest(data.BinWidth() * line.Bin);
    expected += ',', number.Fixed(line.Amplitude1, 6);
    expected += ',', number.Fixed(line.Amplitude2, 6);
    expected += ',', number.Shortest(report::LevelDbfs(line.Amplitude1, 1));
    expected += ',', number.Shortest(report::LevelDbfs(line.Amplitude2, 1));
    expected += ',', number.Fixed(line.Phase1, 5);
    expected += ',', number.Fixed(line.Phase2, 5);
    expected += ',', number.Fixed(report::WrapDegrees(line.PhaseDifference), 5);
    EXPECT_EQ(row, expected + '\n');
}

INSTANTIATE_TEST_SUITE_P(Rows, ExtremeRow, testing::ValuesIn(ExtremeRowCases), fixture::RowName{});

TEST(CsvTable, PutsTheLayerBeforeThePlotProgramsColumns) {
    report::Report data;
    data.Totals.FFTsize = 64;
    data.Totals.Window = "No";
    data.Samplerate = 8000;
    data.DataLog = {{1, 12.595344, 6.296684, 179.97833, -177.18618, 2.79215}};
    const std::string plain = fixture::AfterComments(report::CsvText(data));
    report::CsvTable table(true);
    table.Row(data, 1, data.DataLog[0], report::CsvField("a,b"));
    const std::size_t header = plain.find('\n') + 1;
    EXPECT_EQ(table.Text(), "layer," + plain.substr(0, header) + "\"a,b\"," + plain.substr(header));
    EXPECT_EQ(plain.substr(header),
              "1,125,12.595344,6.296684,-17.995799333842793,-24.017762025652736,-177.18618,"
              "2.79215,179.97833\n")
        << plain;
}

}  // namespace
