// The report file in-process: failed writes are caught, and an earlier report is replaced only
// by a complete one.
#include "console/report_file.h"
#include "console/signal_cleanup.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

namespace fs = std::filesystem;
using fixture::PrintTo;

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
    const std::string path = dir.File("lines.txt");
    LineWriter writer(std::fopen(path.c_str(), "w"));
    WriteTwoLines([&](std::string_view line) { writer.Write(line); });
    EXPECT_EQ(writer.Close().Reason(), "");
    EXPECT_EQ(fixture::ReadText(path), "first\n\n");
}

TEST(LineWriter, ReportsAFullDevice) {
    LineWriter writer(std::fopen("/dev/full", "w"));
    // More than the stream buffer holds, so that a write fails before the close too.
    for (int i = 0; i < 200000; ++i) writer.Write("a report line that the device has no room for");
    EXPECT_EQ(writer.Close().Reason(), std::strerror(ENOSPC));
}

TEST(WriteReportFile, CreatesAFileWithTheDefaultMode) {
    fixture::TempDir dir;
    const std::string path = dir.File("a.wav.txt");
    EXPECT_EQ(WriteReportFile(path, WriteTwoLines).Reason(), "");
    EXPECT_EQ(fixture::ReadText(path), "first\n\n");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(path), 0666 & ~mask);
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(WriteReportFile, ReplacesAnEarlierFileAndKeepsItsMode) {
    fixture::TempDir dir;
    const std::string path = dir.File("a.wav.txt");
    fixture::WriteBytes(path, "an earlier, longer report\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(WriteReportFile(path, WriteTwoLines).Reason(), "");
    EXPECT_EQ(fixture::ReadText(path), "first\n\n");
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(WriteReportFile, FailsWithoutLeavingATemporaryFile) {
    struct Case {
        const char* Name;
        const char* Target;
    };
    const Case cases[] = {
        {"TargetIsAFolder", "folder"},
        {"FolderMissing", "missing/a.wav.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fixture::TempDir dir;
        fs::create_directory(dir.File("folder"));
        EXPECT_NE(WriteReportFile(dir.File(c.Target), WriteTwoLines).Reason(), "");
        EXPECT_TRUE(fs::is_directory(dir.File("folder")));
        EXPECT_EQ(EntriesIn(dir.Path()), 1u);
    }
}

TEST(WriteReportFile, WriterThatThrowsLeavesEarlierFile) {
    fixture::TempDir dir;
    const std::string path = dir.File("a.wav.txt");
    fixture::WriteBytes(path, "earlier\n");
    auto throwing = [](const LineSink& sink) {
        sink("half a report");
        throw std::runtime_error("stopped");
    };
    EXPECT_THROW((void)WriteReportFile(path, throwing), std::runtime_error);
    EXPECT_EQ(fixture::ReadText(path), "earlier\n");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(WriteReportFile, ReplacedReportTakesOnlyThePermissionBits) {
    fixture::TempDir dir;
    const std::string path = dir.File("a.wav.txt");
    fixture::WriteBytes(path, "an earlier report\n");
    ASSERT_EQ(::chmod(path.c_str(), 06755), 0);
    ASSERT_EQ(ModeOf(path), 06755u) << "the file system keeps no set-ID bits";
    EXPECT_EQ(WriteReportFile(path, WriteTwoLines).Reason(), "");
    EXPECT_EQ(ModeOf(path), 0755u);
}

TEST(WriteReportFile, ReplacesALinkAtTheNameInsteadOfWritingThroughIt) {
    fixture::TempDir dir;
    const std::string path = dir.File("a.wav.txt");
    fixture::WriteBytes(dir.File("elsewhere"), "kept\n");
    fs::create_symlink("elsewhere", path);
    EXPECT_EQ(WriteReportFile(path, WriteTwoLines).Reason(), "");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(fixture::ReadText(path), "first\n\n");
    EXPECT_EQ(fixture::ReadText(dir.File("elsewhere")), "kept\n");
}

// True when the folder takes unnamed files, which even SIGKILL cannot leave behind.
bool TakesUnnamedFiles(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

struct SignalCase {
    const char* Name;
    int Signal;
};

class WriteReportFileSignal : public testing::TestWithParam<SignalCase> {};

// A child process writes a report and is ended by the signal halfway: it must die of that
// signal, as the shell expects, and leave the folder as it was.
TEST_P(WriteReportFileSignal, EndsTheProcessAndLeavesNothingBehind) {
    const SignalCase& c = GetParam();
    fixture::TempDir dir;
    if (c.Signal == SIGKILL && !TakesUnnamedFiles(dir.Path())) {
        GTEST_SKIP() << "the file system has no unnamed files, so SIGKILL leaves the file";
    }
    const std::string path = dir.File("a.wav.txt");
    fixture::WriteBytes(path, "earlier\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        (void)WriteReportFile(path, [&](const LineSink& sink) {
            // More than the writer's buffer, so that part of it is in the file already.
            for (int i = 0; i < 100000; ++i) sink("a line of the report that is being written");
            ::raise(c.Signal);
            for (int i = 0; i < 1000; ++i) sink("more");
        });
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.Signal);
    EXPECT_EQ(fixture::ReadText(path), "earlier\n");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

INSTANTIATE_TEST_SUITE_P(Signals, WriteReportFileSignal,
                         testing::Values(SignalCase{"Term", SIGTERM}, SignalCase{"Int", SIGINT},
                                         SignalCase{"Hup", SIGHUP}, SignalCase{"Pipe", SIGPIPE},
                                         SignalCase{"Quit", SIGQUIT}, SignalCase{"Alrm", SIGALRM},
                                         SignalCase{"Usr1", SIGUSR1}, SignalCase{"Kill", SIGKILL}),
                         fixture::RowName{});

TEST(WriteReportFileSignal, PreviousActionsComeBackAfterTheWrite) {
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    fixture::TempDir dir;
    EXPECT_EQ(WriteReportFile(dir.File("a.wav.txt"), WriteTwoLines).Reason(), "");
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    ::sigaction(SIGXFSZ, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL);
}

// The named temporary file of folders without unnamed files, and the moment between link and
// rename: the watched name goes when a signal ends the process.
TEST_P(WriteReportFileSignal, RemovesTheWatchedName) {
    const SignalCase& c = GetParam();
    if (c.Signal == SIGKILL) GTEST_SKIP() << "SIGKILL cannot be caught";
    fixture::TempDir dir;
    const std::string name = dir.File(".wavspec-abcdef");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SignalCleanup cleanup;
        fixture::WriteBytes(name, "half a report");
        cleanup.Watch(name);
        ::raise(c.Signal);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), c.Signal);
    EXPECT_EQ(EntriesIn(dir.Path()), 0u);
}

}  // namespace
