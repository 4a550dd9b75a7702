// How many processors the process may run on: what its helper threads are counted against.
#pragma once

#include <cstddef>

namespace base {

/// The processors in the process' affinity mask, at least 1: a restricted mask (taskset,
/// cgroup cpusets) makes them fewer than the machine has, which std::thread's count ignores.
std::size_t UsableProcessors();

}  // namespace base
