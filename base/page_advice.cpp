#include "base/page_advice.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace base {

namespace {

constexpr std::uintptr_t HugePage = std::uintptr_t{2} << 20;

/// madvise over the whole pages of size page within bytes from data.
void AdviseWholePages(void* data, std::size_t bytes, std::uintptr_t page, int advice) noexcept {
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t last = (start + bytes) / page * page;
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, advice);
}

}  // namespace

void AdviseHugePages(void* data, std::size_t bytes) noexcept {
    AdviseWholePages(data, bytes, HugePage, MADV_HUGEPAGE);
}

void ReleasePages(void* data, std::size_t bytes) noexcept {
    AdviseWholePages(data, bytes, static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)),
                     MADV_DONTNEED);
}

}  // namespace base
