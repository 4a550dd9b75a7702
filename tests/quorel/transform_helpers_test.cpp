// The transform's helper threads are counted against the processors the process may use: with
// one in its affinity mask (as under `taskset -c 0`) a transform that shares its passes starts
// no thread. A child that any thread start ends (a seccomp filter on clone) tells.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "quorel/owners.h"
#include "tests/support/processor_mask.h"
#include "tests/support/test_rows.h"

namespace {

using fixture::PrintTo;

/// From now on the process ends with SIGSYS at its first attempt to start a thread or process.
bool EndAtAnyThreadStart() {
#if defined(__x86_64__)
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
    return false;
#endif
}

struct MaskCase {
    const char* Name;
    std::size_t Processors;
    /// Whether the transform starts a helper (and so ends the child).
    bool Helper;
};

const MaskCase MaskCases[] = {
    {"OneProcessorStartsNoThread", 1, false},
    // The filter's own check: with a second processor the same transform starts a helper.
    {"TwoProcessorsStartAHelper", 2, true},
};

class TransformHelpers : public testing::TestWithParam<MaskCase> {};

// 999983 is prime: its chirp's convolution of 2^21 points shares its passes where it can.
TEST_P(TransformHelpers, AreCountedAgainstTheAffinityMask) {
    const MaskCase& c = GetParam();
    const std::vector<int> processors = fixture::MaskedProcessors();
    if (processors.size() < c.Processors) GTEST_SKIP() << "fewer processors in the mask";
    constexpr int32_t Size = 999983;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!fixture::KeepProcessors(processors, c.Processors)) ::_exit(2);
        std::vector<double> samples(Size);
        for (int32_t k = 0; k < Size; ++k) samples[k] = std::sin(k * 0.001) + 0.25 * (k % 7);
        std::vector<QuorelComplex> bins(Size / 2 + 1);
        if (!EndAtAnyThreadStart()) ::_exit(3);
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
        EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no mask, 3: no filter, 4: no transform";
    }
}

INSTANTIATE_TEST_SUITE_P(Masks, TransformHelpers, testing::ValuesIn(MaskCases), fixture::RowName{});

}  // namespace
