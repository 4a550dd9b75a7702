// The command line of wavspec-plot read in-process.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_rows.h"

#include "plot/command_line.h"

namespace {

using fixture::PrintTo;

plot::CommandLine Parse(std::vector<std::string> words) {
    words.insert(words.begin(), "wavspec-plot");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return plot::ParseCommandLine(static_cast<int>(words.size()), argv.data());
}

using WordList = std::vector<std::string>;

TEST(CommandLine, DefaultsPutThePictureBesideTheReport) {
    const plot::CommandLine line = Parse({"runs/tones.wav.txt"});
    EXPECT_EQ(line.Reports, WordList{"runs/tones.wav.txt"});
    EXPECT_EQ(line.Output, "runs/tones.wav.txt.png");
    EXPECT_EQ(line.Run, 0);
    EXPECT_EQ(line.Options.Name, "tones.wav.txt");
    EXPECT_EQ(line.Options.Width, 1600);
    EXPECT_EQ(line.Options.Height, 1000);
    EXPECT_FALSE(line.Options.LogFrequency);
    EXPECT_EQ(line.Options.Level, 60);
    EXPECT_FALSE(line.Options.FrequencyMin || line.Options.FrequencyMax || line.Options.LevelMin ||
                 line.Options.LevelMax);
}

TEST(CommandLine, OptionsInEitherGnuForm) {
    const plot::CommandLine line = Parse(
        {"--width=800", "r.txt", "--height", "600", "out.svg", "--log-frequency", "--level=-40"});
    EXPECT_EQ(line.Reports, WordList{"r.txt"});
    EXPECT_EQ(line.Output, "out.svg");
    EXPECT_EQ(line.Options.Width, 800);
    EXPECT_EQ(line.Options.Height, 600);
    EXPECT_TRUE(line.Options.LogFrequency);
    EXPECT_EQ(line.Options.Level, 40);
    EXPECT_TRUE(Parse({"--help"}).Help);
    EXPECT_TRUE(Parse({"-V"}).Version);
    // getopt_long takes unambiguous abbreviations.
    EXPECT_TRUE(Parse({"r.txt", "--log"}).Options.LogFrequency);
}

/// A command line that is accepted and what it gives.
struct RightCase {
    const char* Name;
    WordList Words;
    plot::CommandLine Expected;
};

plot::CommandLine Expect(std::vector<std::string> reports, std::string output, std::string name,
                         int run = 0) {
    plot::CommandLine line;
    line.Reports = std::move(reports);
    line.Output = std::move(output);
    line.Run = run;
    line.Options.Name = std::move(name);
    return line;
}

plot::CommandLine WithRanges(plot::CommandLine line, std::optional<double> fmin,
                             std::optional<double> fmax, std::optional<double> dbMin,
                             std::optional<double> dbMax) {
    line.Options.FrequencyMin = fmin;
    line.Options.FrequencyMax = fmax;
    line.Options.LevelMin = dbMin;
    line.Options.LevelMax = dbMax;
    return line;
}

class RightCommandLines : public testing::TestWithParam<RightCase> {};

TEST_P(RightCommandLines, GiveReportsOutputAndRanges) {
    const plot::CommandLine line = Parse(GetParam().Words);
    const plot::CommandLine& expected = GetParam().Expected;
    EXPECT_EQ(line.Reports, expected.Reports);
    EXPECT_EQ(line.Output, expected.Output);
    EXPECT_EQ(line.Run, expected.Run);
    EXPECT_EQ(line.Options.Name, expected.Options.Name);
    EXPECT_EQ(line.Options.FrequencyMin, expected.Options.FrequencyMin);
    EXPECT_EQ(line.Options.FrequencyMax, expected.Options.FrequencyMax);
    EXPECT_EQ(line.Options.LevelMin, expected.Options.LevelMin);
    EXPECT_EQ(line.Options.LevelMax, expected.Options.LevelMax);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, RightCommandLines,
    testing::Values(
        RightCase{"OutputAsOption",
                  {"-o", "out.png", "a/r.txt"},
                  Expect({"a/r.txt"}, "out.png", "r.txt")},
        RightCase{"OutputAttached", {"a.txt", "-oout.svg"}, Expect({"a.txt"}, "out.svg", "a.txt")},
        RightCase{"OutputLong", {"--output=o.csv", "a.txt"}, Expect({"a.txt"}, "o.csv", "a.txt")},
        RightCase{"SeveralReports",
                  {"x/A.txt", "y/B.txt", "C.txt", "-o", "all.png"},
                  Expect({"x/A.txt", "y/B.txt", "C.txt"}, "all.png", "A.txt, B.txt, C.txt")},
        RightCase{
            "StandardInputWithOutput", {"-", "o.png"}, Expect({"-"}, "o.png", "standard input")},
        RightCase{"StandardInputAmongOthers",
                  {"a.txt", "-", "-o", "o.png"},
                  Expect({"a.txt", "-"}, "o.png", "a.txt, standard input")},
        RightCase{
            "AfterTheEndOfOptions", {"-o", "o.png", "--", "-V"}, Expect({"-V"}, "o.png", "-V")},
        RightCase{
            "Run", {"--run=2", "pane.txt"}, Expect({"pane.txt"}, "pane.txt.png", "pane.txt", 2)},
        RightCase{"FrequencyRange",
                  {"--fmin", "20", "--fmax=2e4", "a.txt"},
                  WithRanges(Expect({"a.txt"}, "a.txt.png", "a.txt"), 20, 20000, {}, {})},
        RightCase{"LevelRange",
                  {"--db-min=-120.5", "--db-max", "0", "a.txt"},
                  WithRanges(Expect({"a.txt"}, "a.txt.png", "a.txt"), {}, {}, -120.5, 0)},
        RightCase{"OneSideOfEachRange",
                  {"--fmax=500", "--db-min=-90", "a.txt"},
                  WithRanges(Expect({"a.txt"}, "a.txt.png", "a.txt"), {}, 500, -90, {})}),
    fixture::RowName{});

struct WrongCase {
    const char* Name;
    WordList Words;
    const char* Says;
};

class WrongCommandLines : public testing::TestWithParam<WrongCase> {};

TEST_P(WrongCommandLines, SayWhatIsWrong) {
    try {
        Parse(GetParam().Words);
        FAIL() << "accepted";
    } catch (const plot::UsageError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().Says), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, WrongCommandLines,
    testing::Values(
        WrongCase{"NoReport", {}, "no report"},
        WrongCase{"NoReportBeforeOutput", {"-o", "o.png"}, "no report"},
        WrongCase{
            "TooManyWords", {"a", "b.png", "c"}, "too many words: 'c'; several reports need -o"},
        WrongCase{"UnknownLongOption", {"--colour", "a"}, "unknown option '--colour'"},
        WrongCase{"UnknownLongOptionWithValue", {"--colour=red", "a"}, "unknown option '--colour'"},
        WrongCase{"UnknownShortOption", {"-x", "a"}, "unknown option '-x'"},
        WrongCase{"HelpWithAValue", {"--help=x"}, "option '--help' takes no argument"},
        WrongCase{
            "VersionWithAValue", {"--version=1", "a"}, "option '--version' takes no argument"},
        WrongCase{"LogFrequencyWithAValue",
                  {"--log-frequency=yes", "a"},
                  "option '--log-frequency' takes no argument"},
        WrongCase{"AbbreviationWithAValue", {"--hel=x"}, "option '--help' takes no argument"},
        WrongCase{
            "AmbiguousAbbreviation", {"--he", "a"}, "option '--he' is ambiguous: --height, --help"},
        WrongCase{"MissingValue", {"a", "--width"}, "'--width' needs a value"},
        WrongCase{"MissingOutput", {"a", "-o"}, "'-o' needs a value"},
        WrongCase{"TwoOutputs", {"-o", "a.png", "-o", "b.png", "r"}, "more than one output"},
        WrongCase{"EmptyOutput", {"-o", "", "r"}, "output's name is empty"},
        WrongCase{"EmptyPositionalOutput", {"r", ""}, "output's name is empty"},
        WrongCase{"EmptyReport", {"", "-o", "o.png"}, "report's name is empty"},
        WrongCase{"StandardInputWithoutOutput", {"-"}, "name it with -o"},
        WrongCase{"StandardInputTwice", {"-", "-", "-o", "o.png"}, "only once"},
        WrongCase{"WidthTooSmall", {"--width=10", "a"}, "from 200 to 10000"},
        WrongCase{"HeightNotANumber", {"--height=big", "a"}, "not 'big'"},
        WrongCase{"LevelZero", {"--level=0", "a"}, "--level"},
        WrongCase{"LevelNotANumber", {"--level=loud", "a"}, "not 'loud'"},
        WrongCase{
            "RunZero", {"--run=0", "a"}, "--run takes the number of a run, 1 or more, not '0'"},
        WrongCase{"RunNotANumber", {"--run=last", "a"}, "not 'last'"},
        WrongCase{"FrequencyNegative", {"--fmin=-1", "a"}, "--fmin takes a frequency in Hz"},
        WrongCase{"FrequencyNotFinite", {"--fmax=inf", "a"}, "not 'inf'"},
        WrongCase{"FrequencyWithUnit", {"--fmax=2kHz", "a"}, "not '2kHz'"},
        WrongCase{"FrequencyRangeEmpty",
                  {"--fmin=500", "--fmax=500", "a"},
                  "--fmin must be below --fmax"},
        WrongCase{"LevelRangeUpsideDown",
                  {"--db-min=0", "--db-max=-100", "a"},
                  "--db-min must be below --db-max"},
        WrongCase{"LevelNotFinite", {"--db-min=nan", "a"}, "--db-min takes a level in dBFS"}),
    fixture::RowName{});

}  // namespace
