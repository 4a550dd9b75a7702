// The command line of wavspec-plot read in-process.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/command_line.h"

namespace {

plot::CommandLine Parse(std::vector<std::string> words) {
    words.insert(words.begin(), "wavspec-plot");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return plot::ParseCommandLine(static_cast<int>(words.size()), argv.data());
}

TEST(CommandLine, DefaultsPutThePictureBesideTheReport) {
    const plot::CommandLine line = Parse({"runs/tones.wav.txt"});
    EXPECT_EQ(line.Report, "runs/tones.wav.txt");
    EXPECT_EQ(line.Output, "runs/tones.wav.txt.png");
    EXPECT_EQ(line.Options.Name, "tones.wav.txt");
    EXPECT_EQ(line.Options.Width, 1600);
    EXPECT_EQ(line.Options.Height, 1000);
    EXPECT_FALSE(line.Options.LogFrequency);
    EXPECT_EQ(line.Options.Level, 60);
}

TEST(CommandLine, OptionsInEitherGnuForm) {
    const plot::CommandLine line = Parse(
        {"--width=800", "r.txt", "--height", "600", "out.svg", "--log-frequency", "--level=-40"});
    EXPECT_EQ(line.Report, "r.txt");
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

struct WrongCase {
    const char* Name;
    std::vector<std::string> Words;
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
    testing::Values(WrongCase{"NoReport", {}, "no report"},
                    WrongCase{"TooManyWords", {"a", "b.png", "c"}, "too many words: 'c'"},
                    WrongCase{"UnknownLongOption", {"--colour", "a"}, "unknown option '--colour'"},
                    WrongCase{"UnknownShortOption", {"-x", "a"}, "unknown option '-x'"},
                    WrongCase{"MissingValue", {"a", "--width"}, "'--width' needs a value"},
                    WrongCase{"WidthTooSmall", {"--width=10", "a"}, "from 200 to 10000"},
                    WrongCase{"HeightNotANumber", {"--height=big", "a"}, "not 'big'"},
                    WrongCase{"LevelZero", {"--level=0", "a"}, "--level"},
                    WrongCase{"LevelNotANumber", {"--level=loud", "a"}, "not 'loud'"}),
    [](const testing::TestParamInfo<WrongCase>& info) { return info.param.Name; });

}  // namespace
