// wavspec-plot's picture file as the console's report file: it replaces an earlier picture only
// when complete, with the earlier file's permission bits and never its set-ID or sticky bits,
// replaces a link instead of writing through it, and leaves no temporary file when a file-size
// limit or a signal stops it, also while it waits for a report.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/earlier_files.h"
#include "tests/support/subprocess.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

namespace fs = std::filesystem;
using fixture::PrintTo;

const std::string EarlierPicture = "an earlier picture";

/// The names in folder that a picture's temporary file would have.
std::vector<std::string> TemporaryFilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".wavspec-plot-", 0) == 0) names.push_back(name);
    }
    return names;
}

/// The report of n frames of white noise at -N n with the data log, as report.txt in dir.
void WriteNoiseReport(const fixture::TempDir& dir, int n) {
    std::mt19937 random(17);
    std::uniform_real_distribution<double> level(-0.5, 0.5);
    std::vector<double> samples(2 * static_cast<std::size_t>(n));
    std::generate(samples.begin(), samples.end(), [&] { return level(random); });
    const std::string wav = dir.File("noise.wav");
    fixture::WriteSound(wav, samples, 2, 44100);
    const auto run = fixture::RunProcess(
        WAVSPEC_PROGRAM, {"wavspec", wav, "-F", "-N", std::to_string(n)}, dir.Path());
    ASSERT_EQ(run.Status, 0) << run.Out;
    fs::rename(wav + ".txt", dir.File("report.txt"));
    fs::remove(wav);
}

class PictureReplacement : public testing::TestWithParam<fixture::EarlierFile> {};

TEST_P(PictureReplacement, TakesOnlyThePermissionBitsAndReplacesALink) {
    const fixture::EarlierFile& c = GetParam();
    fixture::TempDir dir;
    WriteNoiseReport(dir, 1024);
    c.Prepare(dir, "picture.png");
    const auto run = fixture::RunProcess(WAVSPEC_PLOT_PROGRAM,
                                         {"wavspec-plot", "report.txt", "picture.png"}, dir.Path());
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::string picture = dir.File("picture.png");
    EXPECT_FALSE(fs::is_symlink(picture));
    EXPECT_EQ(fixture::ReadText(picture).substr(1, 3), "PNG");
    EXPECT_EQ(fixture::ModeOf(picture), c.Mode != 0 ? c.Mode : fixture::DefaultMode());
    if (fs::exists(dir.File(fixture::LinkTarget))) {
        EXPECT_EQ(fixture::ReadText(dir.File(fixture::LinkTarget)), fixture::LinkedText);
    }
    EXPECT_EQ(TemporaryFilesIn(dir.Path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Plot, PictureReplacement, testing::ValuesIn(fixture::EarlierFiles()),
                         fixture::RowName{});

struct StopCase {
    const char* Name;
    const char* Picture;
    fixture::ChildLimits Limits;
    /// The report's FFT size.
    int Size = 1024;
};

// 16 KiB, as `ulimit -f 16` sets it: far less than any picture or export of a report takes.
constexpr rlim_t SixteenKiB = 16 << 10;
/// Between the first and the second block of a large export (base::BlockWriter).
constexpr rlim_t OneAndAHalfMiB = 3 << 19;

const StopCase StopCases[] = {
    {"FileSizeLimitOnPng", "picture.png", {.FileSize = SixteenKiB, .FileSizeSignal = true}},
    {"FileSizeLimitOnSvg", "picture.svg", {.FileSize = SixteenKiB, .FileSizeSignal = true}},
    {"FileSizeLimitWithTheSignalIgnored", "picture.png", {.FileSize = SixteenKiB}},
    // The exports are written as they are formatted: a limit reached halfway stops them alike.
    {"FileSizeLimitOnCsv", "numbers.csv", {.FileSize = SixteenKiB, .FileSizeSignal = true}},
    {"FileSizeLimitOnJson", "numbers.json", {.FileSize = SixteenKiB, .FileSizeSignal = true}},
    // Exports of several MiB go out in whole blocks past the page cache: a limit inside the
    // second block cuts a direct write short, and the plain write after it says why.
    {"FileSizeLimitInsideABlockOfCsv",
     "numbers.csv",
     {.FileSize = OneAndAHalfMiB, .FileSizeSignal = true},
     1 << 16},
    {"FileSizeLimitInsideABlockOfJson",
     "numbers.json",
     {.FileSize = OneAndAHalfMiB, .FileSizeSignal = true},
     1 << 16},
};

class PictureStopped : public testing::TestWithParam<StopCase> {};

TEST_P(PictureStopped, AFileSizeLimitGivesStatus3AndLeavesTheEarlierPicture) {
    const StopCase& c = GetParam();
    fixture::TempDir dir;
    WriteNoiseReport(dir, c.Size);
    fixture::WriteBytes(dir.File(c.Picture), EarlierPicture);
    const auto run = fixture::RunProcess(
        WAVSPEC_PLOT_PROGRAM, {"wavspec-plot", "report.txt", c.Picture}, dir.Path(), c.Limits);
    EXPECT_EQ(run.Signal, 0);
    EXPECT_EQ(run.Status, 3);
    EXPECT_EQ(run.Err,
              "wavspec-plot: cannot write " + std::string(c.Picture) + ": File too large\n");
    EXPECT_EQ(fixture::ReadText(dir.File(c.Picture)), EarlierPicture);
    EXPECT_EQ(TemporaryFilesIn(dir.Path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Plot, PictureStopped, testing::ValuesIn(StopCases), fixture::RowName{});

struct SignalCase {
    const char* Name;
    int Signal;
    std::chrono::milliseconds After;
};

const SignalCase SignalCases[] = {
    {"TermWhileReading", SIGTERM, std::chrono::milliseconds(20)},
    {"TermLater", SIGTERM, std::chrono::milliseconds(300)},
    {"IntLater", SIGINT, std::chrono::milliseconds(600)},
    {"HupLater", SIGHUP, std::chrono::milliseconds(900)},
};

class PictureSignalled : public testing::TestWithParam<SignalCase> {};

/// Whether bytes are a whole PNG file: its signature and, last, its end chunk.
bool IsWholePng(const std::string& bytes) {
    const std::string end("IEND\xae\x42\x60\x82", 8);
    return bytes.size() > 16 && bytes.compare(1, 3, "PNG") == 0 &&
           bytes.compare(bytes.size() - end.size(), end.size(), end) == 0;
}

// The picture of a large report, ended by a signal at some moment of its run: the process dies
// of that signal or, having been quicker, has written the whole picture; the earlier picture is
// either as it was or replaced by a whole one (a signal can land between the rename and the
// end of the process), and no temporary file is left.
TEST_P(PictureSignalled, LeavesNoTemporaryFile) {
    const SignalCase& c = GetParam();
    fixture::TempDir dir;
    WriteNoiseReport(dir, 1 << 18);
    fixture::WriteBytes(dir.File("picture.png"), EarlierPicture);
    const auto run =
        fixture::RunProcess(WAVSPEC_PLOT_PROGRAM, {"wavspec-plot", "report.txt", "picture.png"},
                            dir.Path(), {.Signal = c.Signal, .SignalAfter = c.After});
    const std::string picture = fixture::ReadText(dir.File("picture.png"));
    if (run.Signal != 0) {
        EXPECT_EQ(run.Signal, c.Signal);
        EXPECT_TRUE(picture == EarlierPicture || IsWholePng(picture));
    } else {
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_TRUE(IsWholePng(picture));
    }
    EXPECT_EQ(TemporaryFilesIn(dir.Path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Plot, PictureSignalled, testing::ValuesIn(SignalCases),
                         fixture::RowName{});

// A report that is a FIFO nobody writes is waited for, as any reader of it would wait; a signal
// then ends the wait and leaves nothing, since the picture's file is made only once the reports
// are read.
TEST(PictureOfAFifo, ASignalWhileWaitingLeavesNoTemporaryFile) {
    fixture::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("report.txt").c_str(), 0600), 0);
    fixture::WriteBytes(dir.File("picture.png"), EarlierPicture);
    const auto run = fixture::RunProcess(
        WAVSPEC_PLOT_PROGRAM, {"wavspec-plot", "report.txt", "picture.png"}, dir.Path(),
        {.Signal = SIGTERM, .SignalAfter = std::chrono::milliseconds(300)});
    EXPECT_EQ(run.Signal, SIGTERM) << run.Status << " " << run.Err;
    EXPECT_EQ(fixture::ReadText(dir.File("picture.png")), EarlierPicture);
    EXPECT_EQ(TemporaryFilesIn(dir.Path()), std::vector<std::string>{});
}

}  // namespace
