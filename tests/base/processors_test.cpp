// The usable processors: the count of the affinity mask, which a child narrows to a few.
#include "base/processors.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/processor_mask.h"
#include "tests/support/test_rows.h"

namespace {

using fixture::PrintTo;

struct MaskCase {
    const char* Name;
    /// Processors left in the child's mask; 0 for all of this process'.
    std::size_t Kept;
};

const MaskCase MaskCases[] = {
    {"OneProcessorAsUnderTaskset", 1},
    {"TwoProcessors", 2},
    {"ThreeProcessors", 3},
    {"TheWholeMask", 0},
};

class ProcessorsUnderMask : public testing::TestWithParam<MaskCase> {};

// The mask is narrowed in a child, so that the test's own threads keep every processor.
TEST_P(ProcessorsUnderMask, CountTheMask) {
    const MaskCase& c = GetParam();
    const std::vector<int> processors = fixture::MaskedProcessors();
    ASSERT_FALSE(processors.empty());
    if (c.Kept > processors.size()) GTEST_SKIP() << "fewer processors in this process' mask";
    const std::size_t kept = c.Kept == 0 ? processors.size() : c.Kept;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!fixture::KeepProcessors(processors, kept)) ::_exit(2);
        ::_exit(base::UsableProcessors() == kept ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another count, 2: the mask could not be set";
}

INSTANTIATE_TEST_SUITE_P(Masks, ProcessorsUnderMask, testing::ValuesIn(MaskCases),
                         fixture::RowName{});

}  // namespace
