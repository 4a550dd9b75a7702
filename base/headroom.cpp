#include "base/headroom.h"

#include <sys/mman.h>

namespace base {

bool HasHeadroom(std::size_t bytes) {
    if (bytes == 0) return true;
    // Never touched, so no page is ever made; the mapping counts against the address-space
    // limit all the same, and against the commit limit when overcommit is strict.
    void* probe = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (probe == MAP_FAILED) return false;
    ::munmap(probe, bytes);
    return true;
}

}  // namespace base
