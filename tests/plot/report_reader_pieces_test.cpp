// The reader on reports of millions of bytes, which it reads on several threads in pieces: every
// text reads as it does line by line, whatever line of it is wrong, ends the walk or starts a run,
// wherever the pieces begin.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "report/report_reader.h"
#include "tests/support/wav_fixture.h"

namespace {

// Enough lines that the text is read in pieces: a few megabytes.
constexpr int Bins = 30000;
constexpr int FFTsize = 65536;

std::string DataLogLine(int bin, const char* frequency = nullptr) {
    char line[200];
    char f[32];
    std::snprintf(f, sizeof f, "%11.4f", bin * 8000.0 / FFTsize);
    std::snprintf(line, sizeof line,
                  "%6d: F=%s A1=%11.6f A2=%11.6f Fi1=%11.5f Fi2=%11.5f dFi=%11.5f", bin,
                  frequency ? frequency : f, 0.001 * (bin % 977), 12.5 + bin % 31,
                  -180 + 0.01 * (bin % 36000), 179.99999 - 0.007 * (bin % 5000),
                  -359.5 + 0.02 * (bin % 35900));
    return line;
}

std::string RangeLine(int bin) {
    char line[200];
    std::snprintf(line, sizeof line, "%5d: F=%11.4f sum1=%11.6f sum2=%11.6f  sum=%11.6f", bin,
                  bin * 8000.0 / FFTsize, 1.5 * bin, 0.25 * bin, 1.75 * bin);
    return line;
}

/// The summary and footer of a report file; description holds lines of the description between
/// its first and its last.
std::string FileSummary(const std::string& description = "") {
    return "\nFFTsize=65536   Windows:Hanning\n"
           "FFT:  CONST1=  12.303712   CONST2=   6.152344 \n"
           "FFT:  SUM1=  63.140716     SUM2=  52.864896 \n"
           "FFT:  PW=  -0.003967\n"
           "FFT:  Fmax1= 2000.00  Amax1=  24.608400  Fmax2= 1000.00  Amax2=  16.076321\n"
           "\n\nFILE INFO:\nFile: x.wav\n" +
           description + "Sample rate: 8000 Hz\nDuration: 8.192 s\n";
}

const std::string PaneSummary =
    "\nFFTsize=65536\n\n"
    "FFT:  CONST1=  12.303712   CONST2=   6.152344 \n"
    "FFT:  SUM1=  63.140716     SUM2=  52.864896\n"
    "FFT:  PW=  -0.003967\n"
    "\nFFT:  Fmax1= 2000.00  Amax1=  24.608400  Fmax2= 1000.00  Amax2=  16.076321\n";

/// The walk of every bin, a range line after every thousandth.
std::vector<std::string> Walk() {
    std::vector<std::string> lines;
    for (int bin = 1; bin <= Bins; ++bin) {
        lines.push_back(DataLogLine(bin));
        if (bin % 1000 == 0) lines.push_back(RangeLine(bin));
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t k = from; k < to; ++k) text += lines[k] + "\n";
    return text;
}

std::string Commas(std::string text) {
    for (char& c : text) {
        if (c == '.') c = ',';
    }
    return text;
}

/// A report whose line `at` of the walk is changed.
struct Change {
    const char* Name;
    /// The runs that the text holds.
    int Runs;
    std::function<std::string(std::vector<std::string>& walk, std::size_t at)> Text;
};

const Change Changes[] = {
    {"None", 1, [](auto& walk, auto) { return Joined(walk, 0, walk.size()) + FileSummary(); }},
    {"OutOfOrder", 1,
     [](auto& walk, auto at) {
         walk[at] = DataLogLine(1);
         return Joined(walk, 0, walk.size()) + FileSummary();
     }},
    {"NoLineOfAReport", 1,
     [](auto& walk, auto at) {
         walk[at] = "garbage";
         return Joined(walk, 0, walk.size()) + FileSummary();
     }},
    {"OtherSeparator", 1,
     [](auto& walk, auto at) {
         walk[at] = Commas(walk[at]);
         return Joined(walk, 0, walk.size()) + FileSummary();
     }},
    {"CarriageReturn", 1,
     [](auto& walk, auto at) {
         walk[at] += "\r";
         return Joined(walk, 0, walk.size()) + FileSummary();
     }},
    {"NotFinite", 1,
     [](auto& walk, auto at) {
         walk[at] = DataLogLine(walk[at].empty() ? 1 : std::stoi(walk[at]), "        nan");
         return Joined(walk, 0, walk.size()) + FileSummary();
     }},
    {"LongLine", 1,
     [](auto& walk, auto at) {
         walk[at] += std::string(report::ReportParser::MaxLineBytes, ' ');
         return Joined(walk, 0, walk.size()) + FileSummary();
     }},
    {"FFTsizeBelowTheLastBin", 1,
     [](auto& walk, auto) {
         std::string summary = FileSummary();
         summary.replace(summary.find("65536"), 5, "32768");
         return Joined(walk, 0, walk.size()) + summary;
     }},
    // The walk ends there, and the rest of the text is in the description.
    {"WalkEnds", 1,
     [](auto& walk, auto at) {
         return Joined(walk, 0, at) + FileSummary(Joined(walk, at, walk.size()));
     }},
    {"SecondPaneRun", 2,
     [](auto& walk, auto at) {
         return Commas(Joined(walk, 0, at) + PaneSummary) + Joined(walk, at, walk.size()) +
                PaneSummary;
     }},
};

/// What a text reads as: the report, or the error and the line it names.
struct Outcome {
    report::Report Data;
    std::string Error;
    int64_t Line = -1;
};

template <class Read>
Outcome OutcomeOf(Read read) {
    Outcome outcome;
    try {
        outcome.Data = read();
    } catch (const report::ReportError& error) {
        outcome.Error = error.what();
        outcome.Line = error.Line();
    }
    return outcome;
}

/// The text given to the parser one line at a time.
report::Report LineByLine(const std::string& text, int run) {
    report::ReportParser parser(run);
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1) {
        parser.Line(std::string_view(text).substr(begin, end - begin));
    }
    return parser.Finish(std::string_view(text).substr(begin));
}

bool Same(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

void ExpectSame(const Outcome& got, const Outcome& expected) {
    ASSERT_EQ(got.Error, expected.Error);
    ASSERT_EQ(got.Line, expected.Line);
    const report::Report& a = got.Data;
    const report::Report& b = expected.Data;
    EXPECT_EQ(a.Run, b.Run);
    EXPECT_EQ(a.Runs, b.Runs);
    EXPECT_EQ(a.Variant, b.Variant);
    EXPECT_TRUE(Same(a.Samplerate, b.Samplerate)) << a.Samplerate << " " << b.Samplerate;
    EXPECT_EQ(a.Totals.FFTsize, b.Totals.FFTsize);
    ASSERT_EQ(a.DataLog.size(), b.DataLog.size());
    for (std::size_t k = 0; k < a.DataLog.size(); ++k) {
        const report::DataLogLine& x = a.DataLog[k];
        const report::DataLogLine& y = b.DataLog[k];
        ASSERT_TRUE(x.Bin == y.Bin && Same(x.Amplitude1, y.Amplitude1) &&
                    Same(x.Amplitude2, y.Amplitude2) && Same(x.Phase1, y.Phase1) &&
                    Same(x.Phase2, y.Phase2) && Same(x.PhaseDifference, y.PhaseDifference))
            << "line " << k << " of bin " << y.Bin;
    }
    ASSERT_EQ(a.Ranges.size(), b.Ranges.size());
    for (std::size_t k = 0; k < a.Ranges.size(); ++k) {
        const report::RangeLine& x = a.Ranges[k];
        const report::RangeLine& y = b.Ranges[k];
        ASSERT_TRUE(x.Bin == y.Bin && Same(x.Frequency, y.Frequency) && Same(x.Sum1, y.Sum1) &&
                    Same(x.Sum2, y.Sum2))
            << "range " << k;
    }
}

class ChangedLine : public testing::TestWithParam<Change> {};

TEST_P(ChangedLine, ReadsAsLineByLine) {
    const std::vector<std::string> walk = Walk();
    // The line of the walk at a quarter, a half and three quarters of its bytes, where the
    // threads' pieces begin, and the lines around them.
    std::vector<std::size_t> places;
    std::size_t bytes = 0;
    for (std::size_t k = 0; k < walk.size(); ++k) bytes += walk[k].size() + 1;
    for (double share : {0.25, 0.5, 0.75}) {
        std::size_t k = 0;
        for (std::size_t before = 0; before < share * bytes; ++k) before += walk[k].size() + 1;
        for (std::size_t near : {k - 1, k, k + 1}) places.push_back(near);
    }
    for (std::size_t at : places) {
        SCOPED_TRACE("line " + std::to_string(at + 1));
        std::vector<std::string> changed = walk;
        const std::string text = GetParam().Text(changed, at);
        ASSERT_GT(text.size(), std::size_t{2} << 20);
        for (int run = 0; run <= GetParam().Runs; ++run) {
            ExpectSame(OutcomeOf([&] { return report::ParseReport(text, run); }),
                       OutcomeOf([&] { return LineByLine(text, run); }));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Reader, ChangedLine, testing::ValuesIn(Changes),
                         [](const testing::TestParamInfo<Change>& info) {
                             return info.param.Name;
                         });

TEST(Reader, ReadsAFileOfManyRoundsAsLineByLine) {
    const std::vector<std::string> lines = Walk();
    // Several times the bytes that the threads read at a time.
    const std::string once = Joined(lines, 0, lines.size());
    std::string text = Commas(once + PaneSummary);
    while (text.size() < 2 * report::ReportParser().RoundBytes()) text += once + PaneSummary;
    fixture::TempDir dir;
    const std::string path = dir.File("pane.txt");
    fixture::WriteBytes(path, text);
    for (int run : {0, 1, 2}) {
        SCOPED_TRACE("run " + std::to_string(run));
        ExpectSame(OutcomeOf([&] { return report::ReadReport(path, run); }),
                   OutcomeOf([&] { return LineByLine(text, run); }));
    }
    // Through a pipe, which gives the text a few kilobytes at a time and no size beforehand.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([&] {
        for (std::string_view rest = text; !rest.empty();) {
            const ssize_t wrote = ::write(ends[1], rest.data(), rest.size());
            if (wrote <= 0) break;
            rest.remove_prefix(static_cast<std::size_t>(wrote));
        }
        ::close(ends[1]);
    });
    const Outcome piped = OutcomeOf([&] { return report::ReadReportFrom(ends[0]); });
    writer.join();
    ::close(ends[0]);
    ExpectSame(piped, OutcomeOf([&] { return LineByLine(text, 0); }));
}

}  // namespace
