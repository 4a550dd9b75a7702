#include "mapped_array.h"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>

namespace quorel {

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;

// GCC says __SANITIZE_ADDRESS__, clang __has_feature(address_sanitizer).
#if defined(__has_feature)
#define QUOREL_HAS_FEATURE(feature) __has_feature(feature)
#else
#define QUOREL_HAS_FEATURE(feature) 0
#endif
#if defined(__SANITIZE_ADDRESS__) || QUOREL_HAS_FEATURE(address_sanitizer)
constexpr bool OwnMappings = false;
#else
constexpr bool OwnMappings = true;
#endif
#undef QUOREL_HAS_FEATURE

}  // namespace

bool MappedComplexArray::Allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(fftw_complex);
    if (!OwnMappings) {
        memory_ = static_cast<fftw_complex*>(std::calloc(count, sizeof(fftw_complex)));
        return memory_ != nullptr;
    }
    // One huge page longer, so that the array can start on one; the ends are given back.
    const std::size_t length = (bytes + HugePage - 1) / HugePage * HugePage;
    void* reserved = ::mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserved == MAP_FAILED) return false;
    const auto base = reinterpret_cast<std::uintptr_t>(reserved);
    const std::uintptr_t start = (base + HugePage - 1) / HugePage * HugePage;
    if (start > base) ::munmap(reserved, start - base);
    if (base + HugePage > start) {
        ::munmap(reinterpret_cast<void*>(start + length), base + HugePage - start);
    }
    memory_ = reinterpret_cast<fftw_complex*>(start);
    length_ = length;
    // Only advice: without transparent huge pages the mapping works as well, in small pages.
    ::madvise(memory_, length_, MADV_HUGEPAGE);
    return true;
}

MappedComplexArray::~MappedComplexArray() {
    if (memory_ == nullptr) return;
    if (length_ != 0) {
        ::munmap(memory_, length_);
    } else {
        std::free(memory_);
    }
}

}  // namespace quorel
