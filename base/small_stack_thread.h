// A helper thread of a small stack, for work that needs little of one: under an address-space
// limit the default stack (the stack limit, often 8 MiB) of each helper takes room that the
// rest of a run would need, so the memory a run needs would depend on whether its helpers start.
#pragma once

#include <cstddef>
#include <functional>

#include <pthread.h>

namespace base {

/// One thread running one piece of work, joined when its owner goes.
class SmallStackThread {
  public:
    /// The stack of each thread: ample for work that keeps its data on the heap.
    static constexpr std::size_t StackBytes = std::size_t{256} << 10;

    SmallStackThread() = default;
    ~SmallStackThread();
    SmallStackThread(const SmallStackThread&) = delete;
    SmallStackThread& operator=(const SmallStackThread&) = delete;

    /// Runs work on a new thread; false when no thread can be had, and work is not run. What
    /// work throws is dropped. Once per owner.
    bool Start(std::function<void()> work);
    /// Waits for the work to end; does nothing when no thread started or it was joined.
    void Join();

  private:
    std::function<void()> work_;
    pthread_t thread_{};
    bool started_ = false;
};

}  // namespace base
