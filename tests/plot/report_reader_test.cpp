// The report reader on fragments of report files: what it takes from each kind of report, and
// the line it names for texts that are not whole reports.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "report/report_text.h"
#include "report/report_reader.h"
#include "tests/support/subprocess.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

using fixture::PrintTo;

// Lines as the console writes them for 64 frames at 8000 Hz with a Hanning window.
const std::string DataLog =
    "     1: F=   125.0000 A1=  12.595344 A2=   6.296684 Fi1=-177.18618 Fi2=   2.79215 dFi= "
    "179.97833\n"
    "     2: F=   250.0000 A1=   0.133548 A2=   0.000000 Fi1=   5.36985 Fi2=-170.19902 "
    "dFi=-175.56887\n";
const std::string RangeLine =
    "    2: F=   250.0000 sum1=  12.801484 sum2=   6.412193  sum=  19.213677\n";
const std::string LateDataLog =
    "    25: F=  3125.0000 A1=   0.004668 A2=   3.406496 Fi1= -55.18256 Fi2= 160.31561 dFi= "
    "215.49817\n";
const std::string TrailingRange =
    "\n   31: F=  3875.0000 sum1=   0.006445 sum2=   0.014807  sum=   0.021252\n";

std::string Summary(const std::string& window = "Hanning", bool warning = false) {
    return "\nFFTsize=64   Windows:" + window +
           "\n"
           "FFT:  CONST1=  12.303712   CONST2=   6.152344 \n"
           "FFT:  SUM1=  63.140716     SUM2=  52.864896 \n"
           "FFT:  PW=  -0.003967\n" +
           (warning ? "Warning, possible error. Amax in first point.\n" : "") +
           "FFT:  Fmax1= 2000.00  Amax1=  24.608400  Fmax2= 1000.00  Amax2=  16.076321\n"
           "\n"
           "\n"
           "FILE INFO:\n"
           "File: x.wav\n"
           "Sample rate: 8000 Hz\n"
           "Duration: 0.008 s\n";
}

struct ReportCase {
    const char* Name;
    std::string Text;
    std::size_t DataLogLines;
    std::size_t RangeLines;
    std::string Window;
    bool Warning;
    double Samplerate;
};

class ReportFragments : public testing::TestWithParam<ReportCase> {};

TEST_P(ReportFragments, ReadsWhatTheReportHolds) {
    const ReportCase& row = GetParam();
    const report::Report report = report::ParseReport(row.Text);
    EXPECT_EQ(report.DataLog.size(), row.DataLogLines);
    EXPECT_EQ(report.Ranges.size(), row.RangeLines);
    EXPECT_EQ(report.Totals.FFTsize, 64);
    EXPECT_EQ(report.Totals.Window, row.Window);
    EXPECT_EQ(report.Totals.FirstBinWarning, row.Warning);
    EXPECT_EQ(report.Samplerate, row.Samplerate);
    EXPECT_DOUBLE_EQ(report.Totals.Const1, 12.303712);
    EXPECT_DOUBLE_EQ(report.Totals.Const2, 6.152344);
    EXPECT_DOUBLE_EQ(report.Totals.Sum1, 63.140716);
    EXPECT_DOUBLE_EQ(report.Totals.Sum2, 52.864896);
    EXPECT_DOUBLE_EQ(report.Totals.PW, -0.003967);
    EXPECT_DOUBLE_EQ(report.Totals.Fmax1, 2000);
    EXPECT_DOUBLE_EQ(report.Totals.Amax1, 24.6084);
    EXPECT_DOUBLE_EQ(report.Totals.Fmax2, 1000);
    EXPECT_DOUBLE_EQ(report.Totals.Amax2, 16.076321);
    EXPECT_EQ(report.HeaderText, "File: x.wav\nSample rate: 8000 Hz\nDuration: 0.008 s");
    EXPECT_EQ(report.Variant, report::ReportVariant::File);
    EXPECT_EQ(report.Runs, 1);
}

std::string WithCarriageReturns(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Reader, ReportFragments,
    testing::Values(
        ReportCase{"DataLogAndSums", DataLog + RangeLine + LateDataLog + TrailingRange + Summary(),
                   3, 2, "Hanning", false, 8000},
        ReportCase{"DataLogWithoutSums", DataLog + LateDataLog + Summary(), 3, 0, "Hanning", false,
                   8000},
        ReportCase{"SumsWithoutDataLog", RangeLine + TrailingRange + Summary(), 0, 2, "Hanning",
                   false, 8000},
        ReportCase{"NeitherDataLogNorSums", Summary(), 0, 0, "Hanning", false, 0},
        ReportCase{"WarningLine", DataLog + Summary("Hanning", true), 2, 0, "Hanning", true, 8000},
        ReportCase{"NoWindow", DataLog + Summary("No"), 2, 0, "No", false, 8000},
        ReportCase{"UnknownWindowName", DataLog + Summary("Unknown (No windows function)"), 2, 0,
                   "Unknown (No windows function)", false, 8000},
        ReportCase{"CarriageReturns", WithCarriageReturns(DataLog + RangeLine + Summary()), 2, 1,
                   "Hanning", false, 8000}),
    fixture::RowName{});

TEST(Reader, TakesTheValuesOfEachLine) {
    const report::Report report =
        report::ParseReport(DataLog + RangeLine + LateDataLog + TrailingRange + Summary());
    ASSERT_EQ(report.DataLog.size(), 3u);
    EXPECT_EQ(report.DataLog[0].Bin, 1);
    EXPECT_FLOAT_EQ(report.DataLog[0].Amplitude1, 12.595344f);
    EXPECT_FLOAT_EQ(report.DataLog[0].Amplitude2, 6.296684f);
    EXPECT_FLOAT_EQ(report.DataLog[0].PhaseDifference, 179.97833f);
    EXPECT_EQ(report.DataLog[1].Amplitude2, 0);
    EXPECT_FLOAT_EQ(report.DataLog[1].PhaseDifference, -175.56887f);
    EXPECT_EQ(report.DataLog[2].Bin, 25);
    EXPECT_FLOAT_EQ(report.DataLog[2].PhaseDifference, 215.49817f);
    ASSERT_EQ(report.Ranges.size(), 2u);
    EXPECT_EQ(report.Ranges[0].Bin, 2);
    EXPECT_DOUBLE_EQ(report.Ranges[0].Frequency, 250);
    EXPECT_DOUBLE_EQ(report.Ranges[0].Sum1, 12.801484);
    EXPECT_DOUBLE_EQ(report.Ranges[0].Sum2, 6.412193);
    EXPECT_EQ(report.Ranges[1].Bin, 31);
    EXPECT_DOUBLE_EQ(report.Ranges[1].Sum2, 0.014807);
    EXPECT_DOUBLE_EQ(report.BinWidth(), 125);
}

TEST(Reader, RecoversARateThatIsNoWholeMultipleOfTheBinWidth) {
    // 44100 Hz over 1024 bins: F = 43.06640625 i, printed to four decimals.
    const std::string text =
        "   511: F= 22006.9336 A1=   0.000018 A2=   0.000070 Fi1= -18.57105 Fi2= 170.44259 dFi= "
        "189.01363\n";
    std::string summary = Summary();
    summary.replace(summary.find("FFTsize=64"), 10, "FFTsize=1024");
    EXPECT_EQ(report::ParseReport(text + summary).Samplerate, 44100);
}

struct BrokenCase {
    const char* Name;
    std::string Text;
    int64_t Line;
    const char* Says;
    /// The run asked for.
    int Run = 0;
};

class BrokenReports : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenReports, NameTheLineThatCannotBeRead) {
    const BrokenCase& row = GetParam();
    try {
        report::ParseReport(row.Text, row.Run);
        FAIL() << "read as a report";
    } catch (const report::ReportError& error) {
        EXPECT_EQ(error.Line(), row.Line);
        EXPECT_NE(std::string(error.what()).find(row.Says), std::string::npos) << error.what();
    }
}

std::string Cut(const std::string& text, const std::string& before) {
    return text.substr(0, text.find(before));
}

INSTANTIATE_TEST_SUITE_P(
    Reader, BrokenReports,
    testing::Values(
        BrokenCase{"EmptyFile", "", 0, "empty"},
        BrokenCase{"NotAReport", "Title: a text file\nof two lines\n", 1, "line 1 is not a line"},
        BrokenCase{"CutInTheWalk", DataLog, 2, "cut short after line 2"},
        BrokenCase{"CutInTheSummary", DataLog + Cut(Summary(), "FFT:  Fmax1"), 7,
                   "cut short after line 7"},
        BrokenCase{"CutBeforeTheFooter", DataLog + Cut(Summary(), "FILE INFO:"), 10,
                   "cut short after line 10"},
        BrokenCase{"CutInALine", DataLog.substr(0, 130), 2, "cut short in line 2"},
        BrokenCase{"LastLineWithoutLineEnd", DataLog + Summary().substr(0, Summary().size() - 1),
                   14, "cut short in line 14"},
        BrokenCase{"CutInTheDescription", DataLog + Cut(Summary(), "Duration:"), 13,
                   "cut short after line 13, in the description"},
        BrokenCase{"DescriptionOfNoFile",
                   DataLog + Cut(Summary(), "File: x.wav") + "Duration: 1.000 s\n", 12,
                   "line 12 is not the first line of the description"},
        BrokenCase{"GarbledNumber", std::string(DataLog).replace(20, 3, "abc") + Summary(), 1,
                   "line 1 is not a line"},
        BrokenCase{"BinsOutOfOrder", LateDataLog + DataLog + Summary(), 2, "out of order"},
        BrokenCase{"DataLogAfterTheTrailingRange",
                   DataLog + TrailingRange + LateDataLog + Summary(), 5, "line 5"},
        BrokenCase{"UnknownWindow", DataLog + Summary("Kaiser"), 4, "unknown window"},
        BrokenCase{"PaneCopyCutInTheSummary",
                   DataLog + "\nFFTsize=64\n\nFFT:  CONST1=   0.1   CONST2=   0.1\n", 6,
                   "cut short after line 6"},
        BrokenCase{"ALineLongerThanAnyReportLine", std::string(20000, ' ') + "\n" + Summary(), 1,
                   "line 1 is longer than any line"},
        BrokenCase{"ZerosWithoutLineEnds", std::string(100000, '\0'), 1,
                   "line 1 is longer than any line"},
        BrokenCase{"BinBeyondTheFFTsize", LateDataLog + Summary().replace(9, 2, "16"), 3,
                   "too small for bin 25"}),
    fixture::RowName{});

// One run of the window's pane as the window writes it for 64 frames at 8000 Hz: its reals
// written with separator, its range lines six columns wide, no window name, the size and the
// peaks lines set off by empty lines, no footer.
std::string PaneRun(const std::string& separator, const std::string& fmax1 = "2000.00",
                    bool firstBinWarning = false) {
    std::string numbers =
        "     1: F=   125.0000 A1=  12.595344 A2=   6.296684 Fi1=-177.18618 Fi2=   2.79215 dFi= "
        "179.97833\n"
        "     2: F=   250.0000 sum1=  12.801484 sum2=   6.412193  sum=  19.213677\n"
        "    25: F=  3125.0000 A1=   0.004668 A2=   3.406496 Fi1= -55.18256 Fi2= 160.31561 dFi= "
        "215.49817\n"
        "\n"
        "    31: F=  3875.0000 sum1=   0.006445 sum2=   0.014807  sum=   0.021252\n"
        "\n"
        "FFTsize=64\n"
        "\n"
        "FFT:  CONST1=  12.303712   CONST2=   6.152344 \n"
        "FFT:  SUM1=  63.140716     SUM2=  52.864896\n"
        "FFT:  PW=  -0.003967\n";
    std::string peaks = "\nFFT:  Fmax1=" + std::string(8 - fmax1.size(), ' ') + fmax1 +
                        "  Amax1=  24.608400  Fmax2= 1000.00  Amax2=  16.076321\n";
    std::string text;
    for (char c : numbers + "!" + peaks) {
        if (c == '.') {
            text += separator;
        } else if (c == '!') {
            // The warning has a point of its own.
            if (firstBinWarning) text += "Warning, possible error. Amax in first point.\n";
        } else {
            text += c;
        }
    }
    return text;
}

std::string WithCommas(std::string text) {
    for (char& c : text) {
        if (c == '.') c = ',';
    }
    return text;
}

const std::string PaneNotPlain = "Warning, not a plain WAV.\n  Possible incorrect results\n";

struct PaneCase {
    const char* Name;
    std::string Text;
    int Run;
    int ReadRun;
    int Runs;
    double Fmax1;
    bool Warning;
};

class PaneTexts : public testing::TestWithParam<PaneCase> {};

TEST_P(PaneTexts, ReadTheChosenRun) {
    const PaneCase& row = GetParam();
    const report::Report report = report::ParseReport(row.Text, row.Run);
    EXPECT_EQ(report.Variant, report::ReportVariant::Window);
    EXPECT_EQ(report.Run, row.ReadRun);
    EXPECT_EQ(report.Runs, row.Runs);
    EXPECT_DOUBLE_EQ(report.Totals.Fmax1, row.Fmax1);
    EXPECT_EQ(report.Totals.FirstBinWarning, row.Warning);
    EXPECT_EQ(report.Totals.FFTsize, 64);
    EXPECT_EQ(report.Totals.Window, "");
    EXPECT_EQ(report.HeaderText, "");
    EXPECT_EQ(report.Samplerate, 8000);
    ASSERT_EQ(report.DataLog.size(), 2u);
    EXPECT_DOUBLE_EQ(report.DataLog[0].Amplitude1, 12.595344);
    EXPECT_DOUBLE_EQ(report.DataLog[1].PhaseDifference, 215.49817);
    ASSERT_EQ(report.Ranges.size(), 2u);
    EXPECT_EQ(report.Ranges[1].Bin, 31);
    EXPECT_DOUBLE_EQ(report.Ranges[1].Sum2, 0.014807);
    EXPECT_DOUBLE_EQ(report.Totals.Const1, 12.303712);
    EXPECT_DOUBLE_EQ(report.Totals.Sum2, 52.864896);
    EXPECT_DOUBLE_EQ(report.Totals.PW, -0.003967);
    EXPECT_DOUBLE_EQ(report.Totals.Amax2, 16.076321);
}

INSTANTIATE_TEST_SUITE_P(
    Reader, PaneTexts,
    testing::Values(
        PaneCase{"Points", PaneRun("."), 0, 1, 1, 2000, false},
        PaneCase{"Commas", PaneRun(","), 0, 1, 1, 2000, false},
        PaneCase{"ASeparatorOfTwoBytes", PaneRun("\u066b"), 0, 1, 1, 2000, false},
        PaneCase{"FirstBinWarning", PaneRun(",", "2000.00", true), 0, 1, 1, 2000, true},
        PaneCase{"NotPlainWarningBefore", PaneNotPlain + PaneRun(","), 0, 1, 1, 2000, false},
        PaneCase{"TwoRunsTheLastByDefault", PaneRun(",", "1000.00") + PaneRun(",", "3000.00"), 0, 2,
                 2, 3000, false},
        PaneCase{"TwoRunsTheFirstChosen", PaneRun(",", "1000.00") + PaneRun(",", "3000.00"), 1, 1,
                 2, 1000, false},
        PaneCase{"TwoRunsTheSecondChosen", PaneRun(",", "1000.00") + PaneRun(",", "3000.00"), 2, 2,
                 2, 3000, false},
        PaneCase{"EachRunItsSeparator", PaneRun(",", "1000.00") + PaneRun(".", "3000.00"), 0, 2, 2,
                 3000, false},
        PaneCase{"FailedRunsBetween",
                 PaneRun(",", "1000.00") + "Can't open or unknown format: /home/u/a.wav\n" +
                     PaneNotPlain + "Can't read samles\n" + PaneNotPlain + PaneRun(",", "3000.00"),
                 0, 2, 2, 3000, false},
        PaneCase{"CopiedWithoutTheLastLineEnd", PaneRun(",").substr(0, PaneRun(",").size() - 1), 0,
                 1, 1, 2000, false},
        PaneCase{"CarriageReturns", WithCarriageReturns(PaneRun(",") + PaneRun(",")), 0, 2, 2, 2000,
                 false}),
    fixture::RowName{});

INSTANTIATE_TEST_SUITE_P(
    Pane, BrokenReports,
    testing::Values(
        BrokenCase{"SecondRunCut", PaneRun(",") + Cut(PaneRun(","), "FFT:  PW"), 23,
                   "cut short after line 23"},
        BrokenCase{"ARunThatIsNotThere", PaneRun(",") + PaneRun(","), 26,
                   "the text holds 2 runs, not run 3", 3},
        BrokenCase{
            "TwoSeparatorsInOneRun",
            std::string(PaneRun(",")).replace(PaneRun(",").find("3875,0000"), 9, "3875.0000"), 5,
            "line 5 is not a line"},
        BrokenCase{"AReportFileAfterThePane",
                   PaneRun(",") + DataLog + RangeLine + LateDataLog + TrailingRange + Summary(), 21,
                   "line 21 is a line of a report file, after lines of the window's"},
        BrokenCase{"PaneLinesInAReportFile", DataLog + "\nFFTsize=64   Windows:No\n" + PaneNotPlain,
                   5, "line 5 is not the CONST line"},
        BrokenCase{"WarningWithoutItsSecondLine", "Warning, not a plain WAV.\n" + PaneRun(","), 2,
                   "line 2 is not the second line of the window's warning"},
        BrokenCase{"OnlyTheWindowsOwnLines", "Can't read samles\n", 1, "cut short after line 1"},
        BrokenCase{"CommasInAReportFile", WithCommas(DataLog) + Summary(), 4,
                   "line 4 is the size line of a report file, whose numbers have a point"},
        BrokenCase{"LastLineCutWithoutLineEnd",
                   PaneRun(",").substr(0, PaneRun(",").find("  Amax2=")), 13,
                   "cut short in line 13"}),
    fixture::RowName{});

TEST(Reader, RefusesEveryCutOfThePanesTextButAtTheEndOfARun) {
    const std::string first = PaneRun(",", "1000.00");
    const std::string text = first + PaneRun(",", "3000.00");
    for (std::size_t end = 0; end < text.size(); ++end) {
        if (text[end] != '\n') continue;
        const std::string cut = text.substr(0, end + 1);
        if (cut == first || cut == text) {
            EXPECT_EQ(report::ParseReport(cut).Totals.Fmax1, cut == first ? 1000 : 3000);
        } else {
            EXPECT_THROW(report::ParseReport(cut), report::ReportError) << cut;
        }
    }
}

/// The text of a number right-aligned in its field's width.
std::string InField(const std::string& number, const report_text::Field& field) {
    const auto width = static_cast<std::size_t>(field.Width);
    return std::string(field.Label) +
           (number.size() < width ? std::string(width - number.size(), ' ') : "") + number;
}

/// A report file whose numbers are given by name (F, A1 ... of the data-log line, RangeF, Sum1
/// ... of the range line, Const1 ... of the summary); each other number is a plain one.
std::string ReportOfNumbers(const std::string& name, const std::string& number) {
    namespace text = report_text;
    auto n = [&](const char* field, const char* plain) {
        return name == field ? number : std::string(plain);
    };
    return "     1" + InField(n("F", "125.0000"), text::DataLog.F) +
           InField(n("A1", "1.000000"), text::DataLog.A1) +
           InField(n("A2", "2.000000"), text::DataLog.A2) +
           InField(n("Fi1", "10.00000"), text::DataLog.Fi1) +
           InField(n("Fi2", "20.00000"), text::DataLog.Fi2) +
           InField(n("DFi", "10.00000"), text::DataLog.DFi) + "\n    2" +
           InField(n("RangeF", "250.0000"), text::Range.F) +
           InField(n("Sum1", "1.000000"), text::Range.Sum1) +
           InField(n("Sum2", "2.000000"), text::Range.Sum2) +
           InField(n("Sum", "3.000000"), text::Range.Sum) + "\n\nFFTsize=64   Windows:No\n" +
           InField(n("Const1", "1.000000"), text::Constants.One) +
           InField(n("Const2", "2.000000"), text::Constants.Two) + " \n" +
           InField(n("Sum1Total", "1.000000"), text::Sums.One) +
           InField(n("Sum2Total", "2.000000"), text::Sums.Two) + " \n" +
           InField(n("PW", "0.500000"), text::Power) + "\n" +
           InField(n("Fmax1", "125.00"), text::Peaks.Fmax1) +
           InField(n("Amax1", "1.000000"), text::Peaks.Amax1) +
           InField(n("Fmax2", "125.00"), text::Peaks.Fmax2) +
           InField(n("Amax2", "2.000000"), text::Peaks.Amax2) +
           "\n\n\nFILE INFO:\nFile: x.wav\nDuration: 0.008 s\n";
}

struct NumberField {
    const char* Name;
    int Precision;
    /// Where the reader keeps the number; null for a number it only checks.
    double (*Kept)(const report::Report&);
};

const NumberField NumberFields[] = {
    {"F", 4, nullptr},
    {"A1", 6, [](const report::Report& r) { return r.DataLog[0].Amplitude1; }},
    {"A2", 6, [](const report::Report& r) { return r.DataLog[0].Amplitude2; }},
    {"Fi1", 5, [](const report::Report& r) { return r.DataLog[0].Phase1; }},
    {"Fi2", 5, [](const report::Report& r) { return r.DataLog[0].Phase2; }},
    {"DFi", 5, [](const report::Report& r) { return r.DataLog[0].PhaseDifference; }},
    {"RangeF", 4, [](const report::Report& r) { return r.Ranges[0].Frequency; }},
    {"Sum1", 6, [](const report::Report& r) { return r.Ranges[0].Sum1; }},
    {"Sum2", 6, [](const report::Report& r) { return r.Ranges[0].Sum2; }},
    {"Sum", 6, nullptr},
    {"Const1", 6, [](const report::Report& r) { return r.Totals.Const1; }},
    {"Const2", 6, [](const report::Report& r) { return r.Totals.Const2; }},
    {"Sum1Total", 6, [](const report::Report& r) { return r.Totals.Sum1; }},
    {"Sum2Total", 6, [](const report::Report& r) { return r.Totals.Sum2; }},
    {"PW", 6, [](const report::Report& r) { return r.Totals.PW; }},
    {"Fmax1", 2, [](const report::Report& r) { return r.Totals.Fmax1; }},
    {"Amax1", 6, [](const report::Report& r) { return r.Totals.Amax1; }},
    {"Fmax2", 2, [](const report::Report& r) { return r.Totals.Fmax2; }},
    {"Amax2", 6, [](const report::Report& r) { return r.Totals.Amax2; }},
};

struct ExtremeValue {
    const char* Name;
    double Value;
};

const ExtremeValue ExtremeValues[] = {
    {"NaN", std::numeric_limits<double>::quiet_NaN()},
    {"Infinity", std::numeric_limits<double>::infinity()},
    {"MinusInfinity", -std::numeric_limits<double>::infinity()},
    {"Huge", 1e308},
    {"MinusHuge", -1e308},
    {"Largest", std::numeric_limits<double>::max()},
};

/// value as the report prints it: "%.*f", and "nan", "inf" and "-inf".
std::string Printed(double value, int precision) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::vector<char> text(400);
    std::snprintf(text.data(), text.size(), "%.*f", precision, value);
    return text.data();
}

class ExtremeNumbers : public testing::TestWithParam<std::tuple<NumberField, ExtremeValue>> {};

TEST_P(ExtremeNumbers, AreReadAndKeptAsPrinted) {
    const auto& [field, extreme] = GetParam();
    const std::string number = Printed(extreme.Value, field.Precision);
    const report::Report report = report::ParseReport(ReportOfNumbers(field.Name, number));
    if (field.Kept == nullptr) return;
    const double kept = field.Kept(report);
    if (std::isnan(extreme.Value)) {
        EXPECT_TRUE(std::isnan(kept)) << kept;
    } else {
        EXPECT_EQ(kept, extreme.Value);
    }
    // A frequency that is not finite tells no sample rate.
    EXPECT_TRUE(std::isfinite(report.Samplerate));
}

INSTANTIATE_TEST_SUITE_P(Reader, ExtremeNumbers,
                         testing::Combine(testing::ValuesIn(NumberFields),
                                          testing::ValuesIn(ExtremeValues)),
                         fixture::RowName{});

TEST(Reader, TellsEachDataLogLineWhereItStands) {
    for (const std::string& text :
         {DataLog + RangeLine + LateDataLog + TrailingRange + Summary(),
          WithCarriageReturns(DataLog + RangeLine + LateDataLog + Summary()),
          PaneRun(",") + PaneRun(",")}) {
        report::ReportParser parser;
        std::vector<report::DataLogText> seen;
        std::vector<std::string> texts;
        parser.OnDataLogLine([&](const report::DataLogText& line) {
            seen.push_back(line);
            texts.emplace_back(line.Text);
        });
        std::size_t start = 0;
        for (std::size_t end = text.find('\n'); end != std::string::npos;
             start = end + 1, end = text.find('\n', start)) {
            parser.Line(std::string_view(text).substr(start, end - start));
        }
        parser.Finish({});
        ASSERT_GE(seen.size(), 3u);
        for (std::size_t k = 0; k < seen.size(); ++k) {
            EXPECT_EQ(text.substr(seen[k].Offset, texts[k].size()), texts[k]);
            EXPECT_NE(texts[k].find(" A1="), std::string::npos) << texts[k];
        }
        EXPECT_EQ(seen[0].Index, 0u);
        EXPECT_EQ(seen[1].Index, 1u);
        EXPECT_EQ(seen.back().Run, seen.size() == 4 ? 2 : 1);
    }
}

std::string WholeReport() { return DataLog + RangeLine + LateDataLog + TrailingRange + Summary(); }

TEST(Reader, ReadsAnOpenDescriptorAndStandardInput) {
    fixture::TempDir dir;
    const std::string path = dir.File("r.txt");
    fixture::WriteBytes(path, WholeReport());
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(report::ReadReportFrom(fd).DataLog.size(), 3u);

    // "-" reads standard input, here the same file.
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    const int savedInput = ::dup(STDIN_FILENO);
    ASSERT_GE(savedInput, 0);
    ::dup2(fd, STDIN_FILENO);
    const auto fromInput = report::ReadReport("-");
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    ::close(fd);
    EXPECT_EQ(fromInput.DataLog.size(), 3u);
}

TEST(Reader, TellsProgressAndStopsWhenProgressThrows) {
    fixture::TempDir dir;
    const std::string path = dir.File("r.txt");
    const std::string text = WholeReport();
    fixture::WriteBytes(path, text);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::vector<uint64_t> told;
    report::ReportParser parser;
    const report::Report read =
        report::ReadReportFrom(fd, parser, [&told](uint64_t done) { told.push_back(done); });
    EXPECT_EQ(read.DataLog.size(), 3u);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), 0u);
    EXPECT_EQ(told.back(), text.size());

    struct Stop {};
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    report::ReportParser stopped;
    EXPECT_THROW(report::ReadReportFrom(fd, stopped, [](uint64_t) { throw Stop(); }), Stop);
    ::close(fd);
}

struct RefusalCase {
    const char* Name;
    std::string Text;
    int64_t Line;
    bool LineRefused;
};

const RefusalCase RefusalCases[] = {
    {"NoReportLine", "hello\n", 1, true},
    {"Empty", "", 0, false},
    {"CutShortAfterTheFirstLine", DataLog.substr(0, DataLog.find('\n') + 1), 1, false},
    {"TooLongFirstLine", std::string(20000, 'x'), 1, true},
};

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, SaysWhetherTheLineItselfIsRefused) {
    try {
        report::ParseReport(GetParam().Text);
        FAIL() << "parsed";
    } catch (const report::ReportError& error) {
        EXPECT_EQ(error.Line(), GetParam().Line) << error.what();
        EXPECT_EQ(error.LineRefused(), GetParam().LineRefused) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, Refusal, testing::ValuesIn(RefusalCases), fixture::RowName{});

TEST(Reader, ReadsAPipeInPieces) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string text = PaneRun(",") + PaneRun(",", "3000.00");
    std::thread writer([&] {
        // A byte at a time, so that lines arrive cut at every place.
        for (char c : text) {
            if (::write(ends[1], &c, 1) != 1) break;
        }
        ::close(ends[1]);
    });
    const report::Report report = report::ReadReportFrom(ends[0]);
    writer.join();
    ::close(ends[0]);
    EXPECT_EQ(report.Runs, 2);
    EXPECT_EQ(report.Totals.Fmax1, 3000);
}

TEST(Reader, RefusesEndlessZerosAtOnce) {
    try {
        report::ReadReport("/dev/zero");
        FAIL() << "read /dev/zero";
    } catch (const report::ReportError& error) {
        EXPECT_EQ(error.Line(), 1);
        EXPECT_NE(std::string(error.what()).find("line 1 is longer than any line"),
                  std::string::npos)
            << error.what();
    }
}

TEST(Reader, TakesNoRoomForTheHolesOfASparseFile) {
    fixture::TempDir dir;
    const std::string path = dir.File("sparse.txt");
    fixture::WriteBytes(path, WholeReport());
    // A terabyte that holds a few hundred bytes: room for its size would not be had.
    ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 40), 0);
    try {
        report::ReadReport(path);
        FAIL() << "read the sparse file";
    } catch (const report::ReportError& error) {
        EXPECT_NE(std::string(error.what()).find("is longer than any line"), std::string::npos)
            << error.what();
    }
}

TEST(CutReports, EveryCutOfAReportFileIsRefusedAndNamesItsLine) {
    fixture::TempDir dir;
    const std::string wav = dir.File("tone.wav");
    fixture::WriteSound(wav, fixture::Stereo(64, {0.5, 8, 64}, {0.25, 3, 64}), 2, 8000);
    const auto run = fixture::RunProcess(
        WAVSPEC_PROGRAM, {"wavspec", wav, "-F", "-N", "64", "-D", "3", "-W", "hanning"},
        dir.Path());
    ASSERT_EQ(run.Status, 0) << run.Out;
    const std::string text = fixture::ReadText(wav + ".txt");
    ASSERT_NO_THROW(report::ParseReport(text));

    int64_t lines = 0;
    for (std::size_t start = 0; start < text.size(); ++lines) {
        const std::size_t end = text.find('\n', start);
        // Cut in the middle of the line, then after its line end (but for the last line).
        for (const std::size_t cut : {start + (end - start) / 2, end + 1}) {
            if (cut == text.size() || (cut == start && start > 0)) continue;
            const int64_t named = lines + 1;
            try {
                report::ParseReport(text.substr(0, cut));
                ADD_FAILURE() << "a cut at byte " << cut << " was read as a whole report";
            } catch (const report::ReportError& error) {
                EXPECT_EQ(error.Line(), named) << error.what();
                EXPECT_NE(std::string(error.what()).find("line " + std::to_string(named)),
                          std::string::npos)
                    << error.what();
            }
        }
        start = end + 1;
    }
    EXPECT_GT(lines, 20);
}

}  // namespace
