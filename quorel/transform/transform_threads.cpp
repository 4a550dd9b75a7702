#include "quorel/transform/transform_threads.h"

#include <cstdlib>

namespace quorel {

namespace {

// Far above the threads a transform shares its passes among, and low enough that no digit
// string the parse accepts can overflow on the way.
constexpr std::size_t MaxTransformThreads = 64;

}  // namespace

std::size_t ParseTransformThreads(const char* value) {
    if (value == nullptr || *value == '\0') return 1;
    std::size_t threads = 0;
    for (const char* c = value; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return 1;
        threads = threads * 10 + static_cast<std::size_t>(*c - '0');
        if (threads > MaxTransformThreads) return 1;
    }
    return threads == 0 ? 1 : threads;
}

std::size_t AllowedTransformThreads() {
    // Programs that allow helpers set the variable at the start of main, before any thread runs.
    return ParseTransformThreads(std::getenv(TransformThreadsVariable));
}

}  // namespace quorel
