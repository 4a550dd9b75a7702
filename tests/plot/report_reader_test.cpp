// The report reader on fragments of report files: what it takes from each kind of report, and
// the line it names for texts that are not whole reports.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_rows.h"

#include "plot/report_reader.h"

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
           "Sample rate: 8000 Hz\n";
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
    const plot::Report report = plot::ParseReport(row.Text);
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
    EXPECT_EQ(report.HeaderText, "File: x.wav\nSample rate: 8000 Hz");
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
    const plot::Report report =
        plot::ParseReport(DataLog + RangeLine + LateDataLog + TrailingRange + Summary());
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
    EXPECT_EQ(plot::ParseReport(text + summary).Samplerate, 44100);
}

struct BrokenCase {
    const char* Name;
    std::string Text;
    int64_t Line;
    const char* Says;
};

class BrokenReports : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenReports, NameTheLineThatCannotBeRead) {
    const BrokenCase& row = GetParam();
    try {
        plot::ParseReport(row.Text);
        FAIL() << "read as a report";
    } catch (const plot::ReportError& error) {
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
                   13, "cut short in line 13"},
        BrokenCase{"GarbledNumber", std::string(DataLog).replace(20, 3, "abc") + Summary(), 1,
                   "line 1 is not a line"},
        BrokenCase{"BinsOutOfOrder", LateDataLog + DataLog + Summary(), 2, "out of order"},
        BrokenCase{"DataLogAfterTheTrailingRange",
                   DataLog + TrailingRange + LateDataLog + Summary(), 5, "line 5"},
        BrokenCase{"UnknownWindow", DataLog + Summary("Kaiser"), 4, "unknown window"},
        BrokenCase{"PaneCopyWithoutWindowName",
                   DataLog + "\nFFTsize=64\n\nFFT:  CONST1=   0.1   CONST2=   0.1\n", 4,
                   "line 4 is not the FFTsize line"},
        BrokenCase{"BinBeyondTheFFTsize", LateDataLog + Summary().replace(9, 2, "16"), 3,
                   "too small for bin 25"}),
    fixture::RowName{});

}  // namespace
