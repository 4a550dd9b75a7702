#include "base/work_sharing.h"

#include <exception>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "base/small_stack_thread.h"

namespace base {

namespace {

/// One helper task: its thread, when one started, and what the task threw.
struct Helper {
    std::thread Thread;
    SmallStackThread Small;
    bool Started = false;
    std::exception_ptr Failure;
};

void Run(const std::function<void(std::size_t)>& task, std::size_t index,
         std::exception_ptr& failure) noexcept {
    try {
        task(index);
    } catch (...) {
        failure = std::current_exception();
    }
}

}  // namespace

void ShareWork(std::size_t helpers, const std::function<void(std::size_t task)>& task,
               HelperStack stack) {
    std::unique_ptr<Helper[]> started;
    try {
        if (helpers > 0) started = std::make_unique<Helper[]>(helpers);
    } catch (const std::bad_alloc&) {
        // Without room to keep helpers the tasks run here, one after another.
    }
    for (std::size_t k = 0; started != nullptr && k < helpers; ++k) {
        Helper& helper = started[k];
        try {
            auto work = [&task, &helper, k] { Run(task, k + 1, helper.Failure); };
            if (stack == HelperStack::Small) {
                helper.Started = helper.Small.Start(work);
            } else {
                helper.Thread = std::thread(work);
                helper.Started = true;
            }
        } catch (const std::system_error&) {
            // No thread now: the caller runs the task after its own.
        } catch (const std::bad_alloc&) {
        }
    }
    std::exception_ptr own;
    Run(task, 0, own);
    std::exception_ptr helped;
    for (std::size_t k = 0; k < helpers; ++k) {
        std::exception_ptr failure;
        if (started != nullptr && started[k].Started) {
            if (started[k].Thread.joinable()) started[k].Thread.join();
            started[k].Small.Join();
            failure = started[k].Failure;
        } else if (!own) {
            Run(task, k + 1, failure);
        }
        if (!helped) helped = failure;
    }
    if (own) std::rethrow_exception(own);
    if (helped) std::rethrow_exception(helped);
}

}  // namespace base
