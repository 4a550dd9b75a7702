// The processors of the test's affinity mask, for children that narrow it to a few.
#pragma once

#include <sched.h>

#include <cstddef>

#include <vector>

namespace fixture {

/// The processors in this process' affinity mask, in order; none when it cannot be read.
inline std::vector<int> MaskedProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> processors;
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) processors.push_back(cpu);
    }
    return processors;
}

/// Narrows the calling thread's mask to the first count processors of processors.
inline bool KeepProcessors(const std::vector<int>& processors, std::size_t count) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (std::size_t k = 0; k < count && k < processors.size(); ++k) CPU_SET(processors[k], &set);
    return ::sched_setaffinity(0, sizeof set, &set) == 0;
}

}  // namespace fixture
