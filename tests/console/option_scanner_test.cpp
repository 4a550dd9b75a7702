// The option loop in-process, from a table of argument vectors: the settings it leaves, the exit
// status it hands back and what it writes on both streams.
#include "console/option_scanner.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_rows.h"

#include "tests/console/expected_texts.h"
#include "tests/console/captured_stream.h"

namespace {

using fixture::PrintTo;

struct OptionCase {
    const char* Name;
    /// The words after the WAV path.
    std::vector<std::string> Options;
    AnalysisSettings Settings = {};
    RunEnd End = std::nullopt;
    std::string Out = {};
    std::string Err = {};
    /// Expected FFTsizeError and RangesError: empty, or a text that the line must contain.
    std::string SizeError = {};
    std::string RangesError = {};
};

std::string Zeros(std::size_t n) { return std::string(n, '0'); }

const OptionCase OptionCases[] = {
    {"NoOptionsKeepDefaults", {}},
    {"SizeAttached", {"-N4096"}, {.FFTsize = 4096}},
    {"SizeSeparate", {"-N", "4096"}, {.FFTsize = 4096}},
    {"SizeLowerCase", {"-n", "4096"}, {.FFTsize = 4096}},
    {"LaterSizeOverrides", {"-N", "1024", "-N", "2048"}, {.FFTsize = 2048}},
    {"NegativeSize", {"-N", "-63"}, {.FFTsize = -63}},
    {"ClusterOfFlags", {"-Fs"}, {.DataLog = true, .SumRanges = false}},
    {"FlagsSwitchBack", {"-F", "-s", "-f", "-S"}},
    {"ClusterEndsWithAttachedArgument", {"-FN1024"}, {.FFTsize = 1024, .DataLog = true}},
    {"LetterTakenAsArgument", {"-NF"}, {.FFTsize = 0}},
    {"DashWordTakenAsArgument", {"-N", "-F"}, {.FFTsize = 0}},
    {"RangesSeparate", {"-D", "16"}, {.Ranges = 16}},
    {"RangesLowerCaseAttached", {"-d3"}, {.Ranges = 3}},
    {"RangesStopAtFirstNonDigit", {"-D", "4x"}, {.Ranges = 4}},
    {"RangesWithoutDigitsReadZero", {"-D", "x"}, {.Ranges = 0}},
    {"RangesBlanksAndPlusSign", {"-D", " \t+12"}, {.Ranges = 12}},
    {"SignWithoutDigitsReadsZero", {"-D", "-"}, {.Ranges = 0}},
    {"SmallestInteger", {"-N", "-2147483648"}, {.FFTsize = -2147483647 - 1}},
    {"LargestInteger", {"-D", "2147483647"}, {.Ranges = 2147483647}},
    {"SizeBeyondIntegerRange",
     {"-N", "2147483648"},
     {.FFTsize = 0},
     std::nullopt,
     {},
     {},
     "2147483648"},
    {"RangesBeyondIntegerRange",
     {"-D", "-99999999999"},
     {.Ranges = 0},
     std::nullopt,
     {},
     {},
     {},
     "-99999999999"},
    {"LaterSizeClearsSizeError", {"-N", "99999999999", "-N", "64"}, {.FFTsize = 64}},
    {"ArgumentCutAt127Characters", {"-D", Zeros(127) + "5" + Zeros(72)}, {.Ranges = 0}},
    {"ArgumentOf127CharactersKept", {"-D", Zeros(126) + "5"}, {.Ranges = 5}},
    {"WindowHamming", {"-Whamming"}, {.WindowFunction = WindowKind::Hamming}},
    {"WindowHanningCapitalised", {"-W", "Hanning"}, {.WindowFunction = WindowKind::Hanning}},
    {"WindowHanningUpperCaseLowerLetter",
     {"-w", "HANNING"},
     {.WindowFunction = WindowKind::Hanning}},
    {"WindowTriangular", {"-W", "triangular"}, {.WindowFunction = WindowKind::Triangular}},
    {"WindowWelch", {"-W", "WeLcH"}, {.WindowFunction = WindowKind::Welch}},
    {"WindowPrefixIsUnknown", {"-W", "hann"}, {.WindowFunction = WindowKind::Unknown}},
    {"WindowRectIsUnknown", {"-W", "rect"}, {.WindowFunction = WindowKind::Unknown}},
    {"WindowEmptyIsUnknown", {"-W", ""}, {.WindowFunction = WindowKind::Unknown}},
    {"LaterWindowOverrides", {"-W", "welch", "-W", "x"}, {.WindowFunction = WindowKind::Unknown}},
    {"HelpPrintsUsageAndGoesOn", {"-h", "-N", "64"}, {.FFTsize = 64}, std::nullopt, fixture::Usage},
    {"DoubleDashEndsOptions", {"--"}},
    {"LongWordEndsOptions", {"--help"}},
    {"OptionsBeforeDoubleDashApply", {"-F", "--"}, {.DataLog = true}},
    {"MissingArgument",
     {"-N"},
     {},
     ExitStatus::Usage,
     fixture::Usage,
     "wavspec: option requires an argument -- N\n"},
    {"MissingArgumentAfterCluster",
     {"-FW"},
     {.DataLog = true},
     ExitStatus::Usage,
     fixture::Usage,
     "wavspec: option requires an argument -- W\n"},
    {"IllegalLetter",
     {"-x"},
     {},
     ExitStatus::Usage,
     fixture::Usage,
     "wavspec: illegal option -- x\n"},
    {"ColonIsIllegal",
     {"-:"},
     {},
     ExitStatus::Usage,
     fixture::Usage,
     "wavspec: illegal option -- :\n"},
    {"IllegalLetterStopsCluster",
     {"-FxS"},
     {.DataLog = true},
     ExitStatus::Usage,
     fixture::Usage,
     "wavspec: illegal option -- x\n"},
    {"SecondPath", {"b.wav"}, {}, ExitStatus::Usage, fixture::Usage},
    {"PathAfterOption", {"-F", "b.wav"}, {.DataLog = true}, ExitStatus::Usage, fixture::Usage},
    {"DashAlone", {"-"}, {}, ExitStatus::Usage, fixture::Usage},
    {"DashInsideCluster", {"-F-S"}, {.DataLog = true}, ExitStatus::Usage, fixture::Usage},
    {"WordAfterDoubleDash", {"--", "-F"}, {}, ExitStatus::Usage, fixture::Usage},
};

class OptionLoop : public testing::TestWithParam<OptionCase> {};

TEST_P(OptionLoop, LeavesSettingsStatusAndMessages) {
    const OptionCase& c = GetParam();
    std::vector<const char*> argv = {"wavspec", "a.wav"};
    for (const std::string& word : c.Options) argv.push_back(word.c_str());
    const int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);

    ConsoleSettings settings;
    OptionScanner scanner;
    scanner.ArgIndex = 2;
    fixture::CapturedStream out, err;
    RunEnd end = ReadOptions(settings, scanner, argc, argv.data(), {out.get(), err.get()});

    EXPECT_EQ(end, c.End);
    EXPECT_EQ(out.Text(), c.Out);
    EXPECT_EQ(err.Text(), c.Err);
    if (end) return;  // the run ends; what was applied no longer matters
    EXPECT_EQ(scanner.ArgIndex, argc) << "a normal end consumes every word";
    const AnalysisSettings& got = settings.Analysis;
    EXPECT_EQ(got.FFTsize, c.Settings.FFTsize);
    EXPECT_EQ(got.WindowFunction, c.Settings.WindowFunction);
    EXPECT_EQ(got.DataLog, c.Settings.DataLog);
    EXPECT_EQ(got.SumRanges, c.Settings.SumRanges);
    EXPECT_EQ(got.Ranges, c.Settings.Ranges);
    auto expectError = [](const std::string& line, const std::string& part) {
        if (part.empty()) {
            EXPECT_EQ(line, "");
        } else {
            EXPECT_NE(line.find(part), std::string::npos) << line;
        }
    };
    expectError(settings.FFTsizeError.Reason(), c.SizeError);
    expectError(settings.RangesError.Reason(), c.RangesError);
}

INSTANTIATE_TEST_SUITE_P(Options, OptionLoop, testing::ValuesIn(OptionCases), fixture::RowName{});

TEST(ConsoleSettings, DefaultsDeriveFromTheDefaultSize) {
    ConsoleSettings settings;
    EXPECT_EQ(settings.Analysis.FFTsize, 65536);
    const int32_t bins = BinCount(settings.Analysis.FFTsize);
    EXPECT_EQ(bins, 32768);
    EXPECT_DOUBLE_EQ(AmplitudeScale(bins, ReportVariant::File), 327.68);
}

TEST(ScanOption, SilentOptionStringReportsMissingArgumentAsColon) {
    const char* argv[] = {"prog", "-q", "-a", nullptr};
    OptionScanner scanner;
    fixture::CapturedStream err;
    EXPECT_EQ(ScanOption(scanner, 3, argv, ":a:", err.get()), '?');
    EXPECT_EQ(scanner.OptionLetter, 'q');
    EXPECT_EQ(ScanOption(scanner, 3, argv, ":a:", err.get()), ':');
    EXPECT_EQ(scanner.OptionLetter, 'a');
    EXPECT_EQ(err.Text(), "");
}

TEST(ScanOption, ReportErrorsOffSilencesMessages) {
    const char* argv[] = {"prog", "-x", "-N", nullptr};
    OptionScanner scanner;
    scanner.ReportErrors = false;
    fixture::CapturedStream err;
    EXPECT_EQ(ScanOption(scanner, 3, argv, OptionString, err.get()), '?');
    EXPECT_EQ(ScanOption(scanner, 3, argv, OptionString, err.get()), '?');
    EXPECT_EQ(err.Text(), "");
}

TEST(NextOption, CutsArgumentToBufferAndEmptiesItForFlags) {
    const std::string longArgument(200, 'a');
    const char* argv[] = {"wavspec", "a.wav", "-W", longArgument.c_str(), "-F", nullptr};
    OptionScanner scanner;
    scanner.ArgIndex = 2;
    fixture::CapturedStream out, err;
    char buffer[ArgumentBufferSize + 1];
    std::memset(buffer, 'z', sizeof buffer);

    NextOptionResult next =
        NextOption(scanner, 5, argv, buffer, ArgumentBufferSize, {out.get(), err.get()});
    EXPECT_EQ(next.Result, 'W');
    EXPECT_EQ(std::string(buffer), longArgument.substr(0, 127));
    EXPECT_EQ(buffer[ArgumentBufferSize], 'z') << "nothing is written past the buffer";

    next = NextOption(scanner, 5, argv, buffer, ArgumentBufferSize, {out.get(), err.get()});
    EXPECT_EQ(next.Result, 'F');
    EXPECT_EQ(std::string(buffer), "");
}

}  // namespace
