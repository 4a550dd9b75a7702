// Work sharing: every task runs exactly once, with no helper, one or many, also where no thread
// can be started (the caller then runs them all); exceptions come back to the caller once all
// tasks have ended.
#include "base/work_sharing.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_rows.h"

namespace {

using fixture::PrintTo;

/// What one sharing did: how often each task ran and each item was taken, and on how many tasks
/// the caller's thread ran.
struct Shared {
    std::vector<int> TaskRuns;
    std::vector<int> ItemTakes;
    std::size_t OnCaller = 0;
};

/// Shares items among helpers + 1 tasks that take them from a common counter, as a reader of
/// several files does.
Shared ShareItems(std::size_t helpers, std::size_t items,
                  base::HelperStack stack = base::HelperStack::Default) {
    std::vector<std::atomic<int>> runs(helpers + 1);
    std::vector<std::atomic<int>> takes(items);
    std::vector<std::thread::id> threads(helpers + 1);
    std::atomic<std::size_t> next = 0;
    base::ShareWork(
        helpers,
        [&](std::size_t task) {
            ++runs[task];
            threads[task] = std::this_thread::get_id();
            for (std::size_t k = next++; k < items; k = next++) ++takes[k];
        },
        stack);
    Shared shared;
    for (const std::atomic<int>& run : runs) shared.TaskRuns.push_back(run);
    for (const std::atomic<int>& take : takes) shared.ItemTakes.push_back(take);
    for (const std::thread::id& thread : threads) {
        shared.OnCaller += thread == std::this_thread::get_id() ? 1 : 0;
    }
    return shared;
}

struct SharingCase {
    const char* Name;
    std::size_t Helpers;
    std::size_t Items;
    base::HelperStack Stack = base::HelperStack::Default;
};

const SharingCase SharingCases[] = {
    {"NoHelperRunsOnTheCaller", 0, 1000},
    {"OneHelper", 1, 1000},
    {"ManyHelpers", 7, 100000},
    {"MoreHelpersThanItems", 5, 2},
    {"NoItems", 3, 0},
    {"SmallStacks", 7, 100000, base::HelperStack::Small},
    {"SmallStacksNoHelper", 0, 10, base::HelperStack::Small},
};

class Sharing : public testing::TestWithParam<SharingCase> {};

TEST_P(Sharing, RunsEveryTaskAndTakesEveryItemOnce) {
    const SharingCase& c = GetParam();
    const Shared shared = ShareItems(c.Helpers, c.Items, c.Stack);
    EXPECT_EQ(shared.TaskRuns, std::vector<int>(c.Helpers + 1, 1));
    EXPECT_EQ(shared.ItemTakes, std::vector<int>(c.Items, 1));
    EXPECT_GE(shared.OnCaller, 1u) << "task 0 runs on the caller";
}

INSTANTIATE_TEST_SUITE_P(Helpers, Sharing, testing::ValuesIn(SharingCases), fixture::RowName{});

// The address space this process has mapped; 0 when unknown.
rlim_t MappedBytes() {
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    return statm >> pages ? static_cast<rlim_t>(pages) * ::getpagesize() : 0;
}

// In a child whose address space leaves no room for a thread's stack, every task runs on the
// caller, once each: 0 then, 1 when a task ran elsewhere or not once, 2 when the limit could not
// be set.
TEST(SharingWithoutThreads, TheCallerRunsEveryTask) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space";
#endif
    constexpr std::size_t Helpers = 4;
    constexpr std::size_t Items = 5000;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The results' room is taken before the limit, so that only threads are short.
        std::vector<std::vector<int>> room(8, std::vector<int>(Items + Helpers));
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        const rlim_t mapped = MappedBytes();
        limit.rlim_cur = mapped + (rlim_t{1} << 20);
        if (mapped == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(2);
        room.clear();
        const Shared shared = ShareItems(Helpers, Items);
        const bool once = shared.TaskRuns == std::vector<int>(Helpers + 1, 1) &&
                          shared.ItemTakes == std::vector<int>(Items, 1);
        ::_exit(once && shared.OnCaller == Helpers + 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

struct FailureCase {
    const char* Name;
    std::size_t Helpers;
    /// The tasks that throw, their index in the message.
    std::vector<std::size_t> Throwing;
    /// The task whose exception the caller gets.
    std::string Rethrown;
};

const FailureCase FailureCases[] = {
    {"CallersOwnComesBack", 3, {0}, "0"},
    {"CallersOwnBeforeAHelpers", 3, {2, 0}, "0"},
    {"LowestHelpersComesBack", 4, {3, 1}, "1"},
    {"WithoutHelpers", 0, {0}, "0"},
};

class SharingFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(SharingFailure, ComesBackOnceEveryTaskEnded) {
    const FailureCase& c = GetParam();
    std::vector<std::atomic<int>> ended(c.Helpers + 1);
    try {
        base::ShareWork(c.Helpers, [&](std::size_t task) {
            ++ended[task];
            for (std::size_t throwing : c.Throwing) {
                if (throwing == task) throw std::runtime_error(std::to_string(task));
            }
        });
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), c.Rethrown);
    }
    // Threads were started for every helper here, so every task ran.
    for (std::size_t task = 0; task <= c.Helpers; ++task) EXPECT_EQ(ended[task], 1) << task;
}

INSTANTIATE_TEST_SUITE_P(Throwing, SharingFailure, testing::ValuesIn(FailureCases),
                         fixture::RowName{});

}  // namespace
