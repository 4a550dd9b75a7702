#include "analysis/zeroed_memory.h"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;
// Below this a buffer of its own would waste most of a huge page; calloc serves it.
constexpr std::size_t OwnMappingMinimum = std::size_t{256} << 10;

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer watches the bounds of heap blocks only: every buffer comes from calloc.
constexpr bool OwnMappings = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool OwnMappings = false;
#else
constexpr bool OwnMappings = true;
#endif
#else
constexpr bool OwnMappings = true;
#endif

std::size_t RoundUp(std::size_t value, std::size_t unit) {
    return (value + unit - 1) / unit * unit;
}

// A fresh anonymous mapping of length bytes (a multiple of HugePage) that starts on a huge
// page: reserved one huge page longer, then trimmed at both ends.
void* MapAligned(std::size_t length) {
    void* reserved = ::mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserved == MAP_FAILED) return nullptr;
    const auto base = reinterpret_cast<std::uintptr_t>(reserved);
    const std::uintptr_t start = RoundUp(base, HugePage);
    const std::size_t head = start - base;
    if (head > 0) ::munmap(reserved, head);
    if (HugePage - head > 0) ::munmap(reinterpret_cast<void*>(start + length), HugePage - head);
    void* memory = reinterpret_cast<void*>(start);
    // Only advice: without transparent huge pages the mapping works as well, in small pages.
    ::madvise(memory, length, MADV_HUGEPAGE);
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

void* AllocateZeroed(std::size_t count, std::size_t size, ZeroedDeleter& deleter) {
    deleter.Mapped = 0;
    if (size != 0 && count > (SIZE_MAX - HugePage) / size) return nullptr;
    const std::size_t bytes = count * size;
    if (!OwnMappings || bytes < OwnMappingMinimum) return std::calloc(count, size);
    const std::size_t length = RoundUp(bytes, HugePage);
    void* memory = MapAligned(length);
    if (memory != nullptr) deleter.Mapped = length;
    return memory;
}
