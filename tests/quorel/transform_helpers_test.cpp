// The transform runs on the calling thread alone unless QUOREL_TRANSFORM_THREADS allows more, and
// then its helper threads are counted against the processors the process may use: with one in
// its affinity mask (as under `taskset -c 0`) a transform that shares its passes starts no
// thread. A child that any thread start ends (a seccomp filter on clone) tells.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "quorel/owners.h"
#include "tests/support/processor_mask.h"
#include "tests/support/test_rows.h"
#include "tests/support/thread_start_filter.h"

namespace {

using fixture::PrintTo;

struct HelperCase {
    const char* Name;
    /// The value of QUOREL_TRANSFORM_THREADS in the child; null for none.
    const char* Threads;
    std::size_t Processors;
    /// Whether the transform starts a helper (and so ends the child).
    bool Helper;
};

const HelperCase HelperCases[] = {
    {"NoVariableManyProcessorsStartsNoThread", nullptr, 4, false},
    {"NoVariableOneProcessorStartsNoThread", nullptr, 1, false},
    {"OneAllowedStartsNoThread", "1", 4, false},
    {"FourAllowedOneProcessorStartsNoThread", "4", 1, false},
    // The filter's own check: with a second processor and helpers allowed, the same transform
    // starts one.
    {"FourAllowedTwoProcessorsStartAHelper", "4", 2, true},
    {"MostAllowedTwoProcessorsStartAHelper", "64", 2, true},
    {"EmptyStartsNoThread", "", 4, false},
    {"ZeroStartsNoThread", "0", 4, false},
    {"NegativeStartsNoThread", "-3", 4, false},
    {"TrailingTextStartsNoThread", "4x", 4, false},
    {"LeadingSpaceStartsNoThread", " 4", 4, false},
    {"SignedStartsNoThread", "+4", 4, false},
    {"AboveTheBoundStartsNoThread", "65", 4, false},
    {"OverflowingStartsNoThread", "99999999999", 4, false},
    {"FarOverflowingStartsNoThread", "18446744073709551620", 4, false},
};

class TransformHelpers : public testing::TestWithParam<HelperCase> {};

// 999983 is prime: its chirp's convolution of 2^21 points shares its passes where it can.
TEST_P(TransformHelpers, StartOnlyWhereAllowedAndCountedAgainstTheAffinityMask) {
    const HelperCase& c = GetParam();
    const std::vector<int> processors = fixture::MaskedProcessors();
    if (processors.size() < c.Processors) GTEST_SKIP() << "fewer processors in the mask";
    constexpr int32_t Size = 999983;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!fixture::KeepProcessors(processors, c.Processors)) ::_exit(2);
        const bool set = c.Threads ? ::setenv("QUOREL_TRANSFORM_THREADS", c.Threads, 1) == 0
                                   : ::unsetenv("QUOREL_TRANSFORM_THREADS") == 0;
        if (!set) ::_exit(5);
        std::vector<double> samples(Size);
        for (int32_t k = 0; k < Size; ++k) samples[k] = std::sin(k * 0.001) + 0.25 * (k % 7);
        std::vector<QuorelComplex> bins(Size / 2 + 1);
        if (!fixture::EndAtAnyThreadStart()) ::_exit(3);
        quorel::Transform fft(FFT_start(Size));
        if (!fft || FFT_TransformRealToComplex(fft.get(), samples.data(), bins.data()) != 0) {
            ::_exit(4);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (c.Helper) {
        ASSERT_TRUE(WIFSIGNALED(status)) << "ended with status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), SIGSYS);
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << "2: no mask, 3: no filter, 4: no transform, 5: no environment";
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, TransformHelpers, testing::ValuesIn(HelperCases),
                         fixture::RowName{});

}  // namespace
