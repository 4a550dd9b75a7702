// wavspec runs on one thread: a large odd size, whose transform the library could share among
// helper threads, starts none unless QUOREL_TRANSFORM_THREADS allows them. The program runs
// under a seccomp filter that ends it at any thread start.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/processor_mask.h"
#include "tests/support/test_rows.h"
#include "tests/support/thread_start_filter.h"
#include "tests/support/wav_fixture.h"

namespace {

using fixture::PrintTo;

struct ThreadCase {
    const char* Name;
    /// The value of QUOREL_TRANSFORM_THREADS for the program; null for none.
    const char* Threads;
    /// Whether the program starts a thread (and so is ended).
    bool Thread;
};

const ThreadCase ThreadCases[] = {
    {"LargeOddSizeStartsNoThread", nullptr, false},
    // The filter's own check: allowed helpers, the same run starts one.
    {"AllowedHelpersStart", "4", true},
};

class OneThread : public testing::TestWithParam<ThreadCase> {};

// 999983 is prime: its transform's convolution of 2^21 points is one the library can share.
TEST_P(OneThread, ForALargeOddSize) {
    const ThreadCase& c = GetParam();
    if (fixture::MaskedProcessors().size() < 2) GTEST_SKIP() << "one processor in the mask";
    constexpr int Size = 999983;
    const fixture::TempDir dir;
    const std::string wav = dir.File("a.wav");
    fixture::WriteSound(wav, fixture::Stereo(Size, {0.5, 4, Size}, {0.25, 8, Size}), 2, 8000);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) ::_exit(120);
        if (::chdir(dir.Path().c_str()) != 0) ::_exit(121);
        const bool set = c.Threads ? ::setenv("QUOREL_TRANSFORM_THREADS", c.Threads, 1) == 0
                                   : ::unsetenv("QUOREL_TRANSFORM_THREADS") == 0;
        if (!set) ::_exit(122);
        // The leak checker stops the world with a thread of its own at the exit.
        if (::setenv("ASAN_OPTIONS", "detect_leaks=0", 1) != 0) ::_exit(122);
        if (!fixture::EndAtAnyThreadStart()) ::_exit(123);
        const std::string size = std::to_string(Size);
        ::execl(WAVSPEC_PROGRAM, "wavspec", wav.c_str(), "-N", size.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(124);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (c.Thread) {
        ASSERT_TRUE(WIFSIGNALED(status)) << "ended with status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), SIGSYS);
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "120-124: the child could not start the program";
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, OneThread, testing::ValuesIn(ThreadCases), fixture::RowName{});

}  // namespace
