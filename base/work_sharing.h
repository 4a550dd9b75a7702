// Work shared among helper threads, where the caller does its own part and every part that no
// thread took: threads are an optimisation that a process short of memory or of threads, or
// restricted to one processor, goes without.
#pragma once

#include <cstddef>
#include <functional>

namespace base {

/// The stack of each helper thread.
enum class HelperStack {
    /// The system's default (the stack limit, often 8 MiB): for work that may keep large
    /// buffers on its stack, as a transform library may.
    Default,
    /// SmallStackThread::StackBytes: for work that keeps its data on the heap, so that under an
    /// address-space limit the room a run needs hardly depends on whether its helpers start.
    Small,
};

/// Runs task(0) on the calling thread and task(1) .. task(helpers) each on a helper thread of
/// its own; a task whose thread cannot be started (no memory, the process' thread limit) runs on
/// the caller after task(0), in order. Returns when every task has ended. With helpers 0 no
/// thread is started. A task that throws ends only itself, but when task(0) throws the tasks that
/// no thread took are not run; once all have ended the caller rethrows the exception of task(0),
/// else that of the lowest task that threw. Callers count helpers against UsableProcessors, so
/// that a process on one processor starts none.
void ShareWork(std::size_t helpers, const std::function<void(std::size_t task)>& task,
               HelperStack stack = HelperStack::Default);

}  // namespace base
