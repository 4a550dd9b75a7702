#include "base/thread_probe.h"

#include <pthread.h>

namespace base {

namespace {

/// The attributes of one probe thread, given back however the probe ends.
class ThreadAttributes {
  public:
    ThreadAttributes() : ready_(pthread_attr_init(&attributes_) == 0) {}
    ~ThreadAttributes() {
        if (ready_) pthread_attr_destroy(&attributes_);
    }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;

    /// The attributes with the stack size set; none when either step failed.
    pthread_attr_t* WithStack(std::size_t bytes) {
        if (!ready_ || pthread_attr_setstacksize(&attributes_, bytes) != 0) return nullptr;
        return &attributes_;
    }

  private:
    pthread_attr_t attributes_;
    bool ready_;
};

}  // namespace

bool CanStartThread(std::size_t stackBytes) {
    ThreadAttributes attributes;
    pthread_attr_t* withStack = attributes.WithStack(stackBytes);
    if (withStack == nullptr) return false;
    pthread_t probe;
    if (pthread_create(
            &probe, withStack, [](void*) -> void* { return nullptr; }, nullptr) != 0) {
        return false;
    }
    pthread_join(probe, nullptr);
    return true;
}

}  // namespace base
