// The report file in-process: failed writes are caught, and an earlier report is replaced only
// by a complete one.
#include "console/report_file.h"

#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/wav_fixture.h"

namespace {

namespace fs = std::filesystem;

void WriteTwoLines(const LineSink& sink) {
    sink("first");
    sink({});  // an empty line without storage, as a default string_view has none
}

std::size_t EntriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(LineWriter, EndsEveryLine) {
    fixture::TempDir dir;
    const std::string path = dir.file("lines.txt");
    LineWriter writer(std::fopen(path.c_str(), "w"));
    WriteTwoLines([&](std::string_view line) { writer.Write(line); });
    EXPECT_EQ(writer.Close(), 0);
    EXPECT_EQ(fixture::ReadText(path), "first\n\n");
}

TEST(LineWriter, ReportsAFullDevice) {
    LineWriter writer(std::fopen("/dev/full", "w"));
    // More than the stream buffer holds, so that a write fails before the close too.
    for (int i = 0; i < 200000; ++i) writer.Write("a report line that the device has no room for");
    EXPECT_EQ(writer.Close(), ENOSPC);
}

TEST(WriteReportFile, CreatesAFileWithTheDefaultMode) {
    fixture::TempDir dir;
    const std::string path = dir.file("a.wav.txt");
    EXPECT_EQ(WriteReportFile(path, WriteTwoLines), "");
    EXPECT_EQ(fixture::ReadText(path), "first\n\n");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(path), 0666 & ~mask);
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(WriteReportFile, ReplacesAnEarlierFileAndKeepsItsMode) {
    fixture::TempDir dir;
    const std::string path = dir.file("a.wav.txt");
    fixture::WriteBytes(path, "an earlier, longer report\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(WriteReportFile(path, WriteTwoLines), "");
    EXPECT_EQ(fixture::ReadText(path), "first\n\n");
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(WriteReportFile, FailsWithoutLeavingATemporaryFile) {
    struct Case {
        const char* name;
        const char* target;
    };
    const Case cases[] = {
        {"TargetIsAFolder", "folder"},
        {"FolderMissing", "missing/a.wav.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::TempDir dir;
        fs::create_directory(dir.file("folder"));
        EXPECT_NE(WriteReportFile(dir.file(c.target), WriteTwoLines), "");
        EXPECT_TRUE(fs::is_directory(dir.file("folder")));
        EXPECT_EQ(EntriesIn(dir.path()), 1u);
    }
}

TEST(WriteReportFile, WriterThatThrowsLeavesEarlierFile) {
    fixture::TempDir dir;
    const std::string path = dir.file("a.wav.txt");
    fixture::WriteBytes(path, "earlier\n");
    auto throwing = [](const LineSink& sink) {
        sink("half a report");
        throw std::runtime_error("stopped");
    };
    EXPECT_THROW(WriteReportFile(path, throwing), std::runtime_error);
    EXPECT_EQ(fixture::ReadText(path), "earlier\n");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

}  // namespace
