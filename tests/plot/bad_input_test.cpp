// wavspec-plot on input it cannot draw: one line on standard error, a nonzero status, and no
// picture or temporary file left behind.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/subprocess.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

using fixture::PrintTo;

struct BadCase {
    const char* Name;
    /// Prepares the folder (which holds report.txt, a whole report) and returns the arguments.
    std::function<std::vector<std::string>(const fixture::TempDir&)> Prepare;
    int Status;
    const char* Says;
};

/// A whole report of a generated file, as report.txt in dir.
void WriteReport(const fixture::TempDir& dir) {
    const std::string wav = dir.File("tone.wav");
    fixture::WriteSound(wav, fixture::Stereo(256, {0.5, 8, 256}, {0.25, 16, 256}), 2, 8000);
    const auto run =
        fixture::RunProcess(WAVSPEC_PROGRAM, {"wavspec", wav, "-F", "-N", "256"}, dir.Path());
    ASSERT_EQ(run.Status, 0) << run.Out;
    std::filesystem::rename(wav + ".txt", dir.File("report.txt"));
    std::filesystem::remove(wav);
}

class BadInput : public testing::TestWithParam<BadCase> {};

TEST_P(BadInput, OneLineOnStandardErrorAndNoPicture) {
    fixture::TempDir dir;
    WriteReport(dir);
    std::vector<std::string> args{"wavspec-plot"};
    for (const std::string& arg : GetParam().Prepare(dir)) args.push_back(arg);
    const auto before = std::distance(std::filesystem::directory_iterator(dir.Path()), {});
    const auto run = fixture::RunProcess(WAVSPEC_PLOT_PROGRAM, args, dir.Path());

    EXPECT_EQ(run.Status, GetParam().Status);
    EXPECT_EQ(run.Out, "");
    ASSERT_FALSE(run.Err.empty());
    EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
    EXPECT_EQ(run.Err.rfind("wavspec-plot: ", 0), 0u) << run.Err;
    EXPECT_NE(run.Err.find(GetParam().Says), std::string::npos) << run.Err;
    // Nothing new in the folder: no picture, no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), before);
}

std::vector<std::string> Write(const fixture::TempDir& dir, const std::string& name,
                               const std::string& text) {
    fixture::WriteBytes(dir.File(name), text);
    return {name};
}

INSTANTIATE_TEST_SUITE_P(
    Plot, BadInput,
    testing::Values(
        BadCase{"MissingFile",
                [](const fixture::TempDir&) { return std::vector<std::string>{"none.txt"}; }, 2,
                "cannot read none.txt: No such file or directory"},
        BadCase{"AFolder",
                [](const fixture::TempDir& dir) {
                    std::filesystem::create_directory(dir.File("folder"));
                    return std::vector<std::string>{"folder", "folder.png"};
                },
                2, "cannot read folder: Is a directory"},
        BadCase{"NotAReport",
                [](const fixture::TempDir& dir) {
                    return Write(dir, "notes.txt", "Some notes\nabout a recording\n");
                },
                2, "notes.txt: line 1 is not a line of a wavspec report"},
        BadCase{"TheWavFileItself",
                [](const fixture::TempDir& dir) {
                    fixture::WriteSound(dir.File("x.wav"),
                                        fixture::Stereo(64, {0.5, 1, 64}, {0.5, 1, 64}), 2, 8000);
                    return std::vector<std::string>{"x.wav"};
                },
                2, "x.wav: "},
        BadCase{"ReportCutShort",
                [](const fixture::TempDir& dir) {
                    const std::string whole = fixture::ReadText(dir.File("report.txt"));
                    return Write(dir, "cut.txt", whole.substr(0, whole.size() / 2));
                },
                2, "cut.txt: the report is cut short in line"},
        BadCase{"ReportWithoutItsFooter",
                [](const fixture::TempDir& dir) {
                    const std::string whole = fixture::ReadText(dir.File("report.txt"));
                    return Write(dir, "cut.txt", whole.substr(0, whole.find("FILE INFO:")));
                },
                2, "cut.txt: the report is cut short after line"},
        // Reports are read at the same time; the first one on the command line that cannot
        // be read is the one said.
        BadCase{"SeveralReportsTheFirstUnreadableSaid",
                [](const fixture::TempDir& dir) {
                    Write(dir, "notes.txt", "Some notes\n");
                    return std::vector<std::string>{"report.txt", "notes.txt", "none.txt", "-o",
                                                    "both.png"};
                },
                2, "notes.txt: line 1 is not a line of a wavspec report"},
        BadCase{"SeveralReportsTheLastUnreadable",
                [](const fixture::TempDir&) {
                    return std::vector<std::string>{"report.txt", "report.txt", "none.txt", "-o",
                                                    "three.png"};
                },
                2, "cannot read none.txt: No such file or directory"},
        BadCase{"EmptyFile", [](const fixture::TempDir& dir) { return Write(dir, "e.txt", ""); }, 2,
                "e.txt: the file is empty"},
        BadCase{"UnknownExtension",
                [](const fixture::TempDir&) {
                    return std::vector<std::string>{"report.txt", "picture.jpg"};
                },
                1, "picture.jpg: the picture's name must end in .png or .svg"},
        BadCase{"FolderThatIsNotThere",
                [](const fixture::TempDir&) {
                    return std::vector<std::string>{"report.txt", "absent/picture.png"};
                },
                3, "cannot write absent/picture.png: No such file or directory"},
        BadCase{"FolderThatIsAFile",
                [](const fixture::TempDir&) {
                    return std::vector<std::string>{"report.txt", "report.txt/picture.svg"};
                },
                3, "cannot write report.txt/picture.svg: Not a directory"},
        BadCase{"WrongOption",
                [](const fixture::TempDir&) {
                    return std::vector<std::string>{"--width=12", "report.txt"};
                },
                1, "--width takes a whole number"}),
    fixture::RowName{});

TEST(BadInput, AnEarlierPictureStaysAsItWas) {
    fixture::TempDir dir;
    fixture::WriteBytes(dir.File("notes.txt"), "not a report\n");
    fixture::WriteBytes(dir.File("notes.txt.png"), "earlier picture");
    const auto run =
        fixture::RunProcess(WAVSPEC_PLOT_PROGRAM, {"wavspec-plot", "notes.txt"}, dir.Path());
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(fixture::ReadText(dir.File("notes.txt.png")), "earlier picture");
}

}  // namespace
