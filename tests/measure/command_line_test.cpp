// The command line scanned in-process: argv arrays to what the run is given, or to the usage
// error that stops it.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "measure/command_line.h"
#include "tests/support/test_rows.h"

namespace {

using fixture::PrintTo;
using measure::CommandLine;
using measure::Scan;

struct LineRow {
    const char* Name;
    std::vector<std::string> Args;
    Scan Expected;
    /// Checks the scanned line (Run) or the message (Wrong).
    std::function<void(const CommandLine&, const std::string&)> Check;
};

class Scanning : public testing::TestWithParam<LineRow> {};

TEST_P(Scanning, GivesTheRunItsSettings) {
    std::vector<std::string> words{"wavspec-measure"};
    words.insert(words.end(), GetParam().Args.begin(), GetParam().Args.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    CommandLine line;
    std::string message;
    EXPECT_EQ(measure::ScanCommandLine(static_cast<int>(words.size()), argv.data(), line, message),
              GetParam().Expected)
        << message;
    GetParam().Check(line, message);
}

auto Says(std::string text) {
    return [text](const CommandLine&, const std::string& message) { EXPECT_EQ(message, text); };
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Scanning,
    testing::Values(
        LineRow{"Defaults",
                {"average", "a.wav"},
                Scan::Run,
                [](const CommandLine& line, const std::string&) {
                    EXPECT_EQ(line.Segment, 16384);
                    EXPECT_EQ(line.Overlap, 8192);
                    EXPECT_EQ(line.Window.Kind, report::PeriodicWindowKind::Hann);
                    EXPECT_EQ(line.Files, std::vector<std::string>{"a.wav"});
                    EXPECT_EQ(line.OutputFormat, measure::Format::Table);
                }},
        // floor(N x percent / 100) exactly: 16384 x 33.3333 / 100 = 5461.327...
        LineRow{"OverlapFloored",
                {"average", "-N", "16384", "--overlap", "33.3333", "a.wav"},
                Scan::Run,
                [](const CommandLine& line, const std::string&) { EXPECT_EQ(line.Overlap, 5461); }},
        LineRow{"OverlapExactAtAWholeFrame",
                {"average", "-N", "1000", "--overlap", "37.5", "a.wav"},
                Scan::Run,
                [](const CommandLine& line, const std::string&) { EXPECT_EQ(line.Overlap, 375); }},
        LineRow{"OverlapJustBelowAHundred",
                {"average", "-N", "16", "--overlap", "99.9999999999", "a.wav"},
                Scan::Run,
                [](const CommandLine& line, const std::string&) { EXPECT_EQ(line.Overlap, 15); }},
        LineRow{"DistortionDefaultsToKaiserTwenty",
                {"distortion", "a.wav"},
                Scan::Run,
                [](const CommandLine& line, const std::string&) {
                    EXPECT_EQ(line.Window.Kind, report::PeriodicWindowKind::Kaiser);
                    EXPECT_EQ(line.Window.Beta, 20);
                }},
        LineRow{"ResponseOptions",
                {"response", "--delay", "auto", "--estimator", "H2", "--reference", "2",
                 "--min-coherence", "0.9", "a.wav"},
                Scan::Run,
                [](const CommandLine& line, const std::string&) {
                    EXPECT_TRUE(line.DelayAuto);
                    EXPECT_TRUE(line.H2);
                    EXPECT_EQ(line.Reference, 2);
                    EXPECT_EQ(line.MinCoherence, 0.9);
                }},
        LineRow{"CalibrationPerChannel",
                {"bands", "--calibrate", "94,100.5", "a.wav"},
                Scan::Run,
                [](const CommandLine& line, const std::string&) {
                    EXPECT_TRUE(line.Calibrated);
                    EXPECT_EQ(line.Calibration[0], 94);
                    EXPECT_EQ(line.Calibration[1], 100.5);
                }},
        LineRow{"OutputKindFromItsName",
                {"average", "-o", "x.json", "a.wav"},
                Scan::Run,
                [](const CommandLine& line, const std::string&) {
                    EXPECT_EQ(line.OutputFormat, measure::Format::Json);
                }},
        LineRow{"Help", {"--help"}, Scan::Help, Says("")},
        LineRow{"VersionAfterTheCommand", {"bands", "--version"}, Scan::Version, Says("")},
        LineRow{"NoCommand",
                {},
                Scan::Wrong,
                Says("no command (average, response, distortion, bands, spectrogram)")},
        LineRow{
            "UnknownCommand", {"measure", "a.wav"}, Scan::Wrong, Says("unknown command measure")},
        LineRow{"OptionBeforeTheCommand",
                {"-N", "1024", "average", "a.wav"},
                Scan::Wrong,
                Says("the command comes before the options")},
        LineRow{"NoFile", {"average", "-N", "1024"}, Scan::Wrong, Says("no FILE to measure")},
        LineRow{"FractionOfNoBands",
                {"bands", "--fraction", "2", "a.wav"},
                Scan::Wrong,
                Says("--fraction 2: not a fraction 1, 3, 6, 12 or 24")},
        LineRow{"OverlapNotADecimal",
                {"average", "--overlap", "1e1", "a.wav"},
                Scan::Wrong,
                Says("--overlap 1e1: not a percentage from 0 to below 100")}),
    fixture::RowName{});

}  // namespace
