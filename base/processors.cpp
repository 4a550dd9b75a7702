#include "base/processors.h"

#include <algorithm>

#include <sched.h>

namespace base {

std::size_t UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // A mask the call cannot give (more processors than cpu_set_t holds) counts as one: helper
    // threads are an optimisation, never needed.
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return static_cast<std::size_t>(std::max(CPU_COUNT(&set), 1));
}

}  // namespace base
