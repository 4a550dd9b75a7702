// The file replacement in-process: what stands at the name before, what is there after a Commit
// or a drop, and how its failures read.
#include "base/file_replacement.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/earlier_files.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

namespace fs = std::filesystem;
using fixture::PrintTo;

std::size_t EntriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

class Replacement : public testing::TestWithParam<fixture::EarlierFile> {};

TEST_P(Replacement, CommitPutsTheWholeFileAtTheNameWithItsMode) {
    const fixture::EarlierFile& c = GetParam();
    fixture::TempDir dir;
    c.Prepare(dir, "target");
    const std::size_t before = EntriesIn(dir.Path());
    const std::string target = dir.File("target");
    {
        base::FileReplacement replacement;
        ASSERT_TRUE(replacement.Open(target, "test"));
        ASSERT_TRUE(replacement.Write("new\n"));
        ASSERT_TRUE(replacement.Write(""));
        ASSERT_TRUE(replacement.Commit());
    }
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(fixture::ReadText(target), "new\n");
    EXPECT_EQ(fixture::ModeOf(target), c.Mode != 0 ? c.Mode : fixture::DefaultMode());
    EXPECT_EQ(EntriesIn(dir.Path()), before == 0 ? 1 : before);
    if (fs::exists(dir.File(fixture::LinkTarget))) {
        EXPECT_EQ(fixture::ReadText(dir.File(fixture::LinkTarget)), fixture::LinkedText);
    }
}

TEST_P(Replacement, DroppedWithoutCommitLeavesTheFolderAsItWas) {
    const fixture::EarlierFile& c = GetParam();
    fixture::TempDir dir;
    c.Prepare(dir, "target");
    const std::size_t before = EntriesIn(dir.Path());
    const std::string target = dir.File("target");
    const std::string earlier = fixture::ReadText(target);
    {
        base::FileReplacement replacement;
        ASSERT_TRUE(replacement.Open(target, "test"));
        ASSERT_TRUE(replacement.Write("half of it"));
    }
    EXPECT_EQ(fixture::ReadText(target), earlier);
    EXPECT_EQ(EntriesIn(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Earlier, Replacement, testing::ValuesIn(fixture::EarlierFiles()),
                         fixture::RowName{});

TEST(Replacement, FailuresAreFalseWithTheReasonInErrno) {
    fixture::TempDir dir;
    fs::create_directory(dir.File("folder"));
    {
        base::FileReplacement replacement;
        errno = 0;
        EXPECT_FALSE(replacement.Open(dir.File("missing/target"), "test"));
        EXPECT_EQ(errno, ENOENT);
    }
    {
        base::FileReplacement replacement;
        ASSERT_TRUE(replacement.Open(dir.File("folder"), "test"));
        errno = 0;
        EXPECT_FALSE(replacement.Commit());
        EXPECT_EQ(errno, EISDIR);
    }
    EXPECT_TRUE(fs::is_directory(dir.File("folder")));
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

// A child writes beyond its file-size limit with SIGXFSZ at its default action, which would end
// it: the replacement ignores the signal, so the write fails with EFBIG and nothing is left.
TEST(Replacement, WriteBeyondTheFileSizeLimitFailsWithEFBIG) {
    fixture::TempDir dir;
    const std::string target = dir.File("target");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{4096, 4096};
        ::signal(SIGXFSZ, SIG_DFL);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
        {
            base::FileReplacement replacement;
            if (!replacement.Open(target, "test")) ::_exit(11);
            errno = 0;
            if (replacement.Write(std::string(8192, 'x')) || errno != EFBIG) ::_exit(12);
        }
        struct sigaction after {};
        ::sigaction(SIGXFSZ, nullptr, &after);
        ::_exit(after.sa_handler == SIG_DFL ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(EntriesIn(dir.Path()), 0u);
}

}  // namespace
