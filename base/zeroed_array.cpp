#include "base/zeroed_array.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>
#include "base/page_advice.h"

namespace base {

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;

// GCC says __SANITIZE_ADDRESS__, clang __has_feature(address_sanitizer).
#if defined(__has_feature)
#define BASE_HAS_FEATURE(feature) __has_feature(feature)
#else
#define BASE_HAS_FEATURE(feature) 0
#endif
#if defined(__SANITIZE_ADDRESS__) || BASE_HAS_FEATURE(address_sanitizer)
constexpr bool OwnMappings = false;
#else
constexpr bool OwnMappings = true;
#endif
#undef BASE_HAS_FEATURE

std::size_t RoundUp(std::size_t value, std::size_t unit) {
    return (value + unit - 1) / unit * unit;
}

// A fresh anonymous mapping of length bytes (a multiple of HugePage) that starts on a huge
// page: reserved one huge page longer, then trimmed at both ends.
void* MapAligned(std::size_t length, Pages pages) {
    void* reserved = ::mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserved == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(reserved);
    const std::uintptr_t aligned = RoundUp(start, HugePage);
    const std::size_t head = aligned - start;
    if (head > 0) ::munmap(reserved, head);
    if (HugePage - head > 0) ::munmap(reinterpret_cast<void*>(aligned + length), HugePage - head);
    void* memory = reinterpret_cast<void*>(aligned);
    // Only advice: without transparent huge pages the mapping works as well, in small pages.
    // A system that gives huge pages unasked is told not to for small-paged arrays.
    ::madvise(memory, length, pages == Pages::Huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    return memory;
}

}  // namespace

void ZeroedDeleter::operator()(void* memory) const noexcept {
    if (memory == nullptr) return;
    if (Mapped > 0) {
        ::munmap(memory, Mapped);
    } else {
        std::free(memory);
    }
}

void* AllocateZeroed(std::size_t count, std::size_t size, std::size_t smallestMapping,
                     ZeroedDeleter& deleter, Pages pages) {
    deleter.Mapped = 0;
    deleter.PageSize = pages;
    // The mapping is rounded up to whole huge pages and reserved one longer.
    if (size != 0 && count > (SIZE_MAX - 2 * HugePage) / size) {
        errno = ENOMEM;
        return nullptr;
    }
    const std::size_t bytes = count * size;
    if (!OwnMappings || bytes == 0 || bytes < smallestMapping) return std::calloc(count, size);
    const std::size_t length = RoundUp(bytes, HugePage);
    void* memory = MapAligned(length, pages);
    if (memory != nullptr) deleter.Mapped = length;
    return memory;
}

void ReleaseZeroedBytes(void* from, std::size_t bytes, const ZeroedDeleter& deleter) noexcept {
    if (deleter.Mapped == 0 || bytes == 0) return;
    if (deleter.PageSize == Pages::Small) {
        ReleasePages(from, bytes);
        return;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(from);
    const std::uintptr_t first = RoundUp(start, HugePage);
    const std::uintptr_t last = (start + bytes) / HugePage * HugePage;
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace base
