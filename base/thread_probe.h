// Whether a thread can be had: the test that lets a program say "no memory" before it hands
// work to a thread pool that waits for ever on a worker that never started.
#pragma once

#include <cstddef>

namespace base {

/// True when a thread of stackBytes of stack can be started now: one is started, does nothing
/// and is joined. Under an address-space limit a later thread of that stack starts too, until
/// something else takes the room.
bool CanStartThread(std::size_t stackBytes);

}  // namespace base
