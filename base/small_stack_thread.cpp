#include "base/small_stack_thread.h"

#include <algorithm>
#include <climits>

namespace base {

SmallStackThread::~SmallStackThread() { Join(); }

void SmallStackThread::Join() {
    if (started_) pthread_join(thread_, nullptr);
    started_ = false;
}

bool SmallStackThread::Start(std::function<void()> work) {
    work_ = std::move(work);
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setstacksize(&attributes, std::max<std::size_t>(StackBytes, PTHREAD_STACK_MIN));
    const auto run = [](void* self) -> void* {
        try {
            static_cast<SmallStackThread*>(self)->work_();
        } catch (...) {
            // The work says nothing to anyone: its owner sees what it left.
        }
        return nullptr;
    };
    started_ = pthread_create(&thread_, &attributes, run, this) == 0;
    pthread_attr_destroy(&attributes);
    return started_;
}

}  // namespace base
