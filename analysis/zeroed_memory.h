// Zero-filled buffers for the analysis' large arrays. A buffer of a few hundred kilobytes or more
// gets a mapping of its own, aligned and advised for transparent huge pages, so that its first
// touch costs one page fault per 2 MiB instead of one per 4 KiB; smaller ones come from calloc.
#pragma once

#include <cstddef>
#include <memory>

/// Releases memory from AllocateZeroed, whichever way it was made.
struct ZeroedDeleter {
    /// Length of the buffer's own mapping; 0 for memory from calloc.
    std::size_t Mapped = 0;
    void operator()(void* memory) const noexcept;
};

/// An array from MakeZeroed.
template <typename T>
using ZeroedArray = std::unique_ptr<T[], ZeroedDeleter>;

/// count * size zero-filled bytes, or null when memory is short or the product overflows;
/// deleter is set to the one that releases them.
void* AllocateZeroed(std::size_t count, std::size_t size, ZeroedDeleter& deleter);

/// count zero-filled values of a trivial type; null when memory is short.
template <typename T>
ZeroedArray<T> MakeZeroed(std::size_t count) {
    ZeroedDeleter deleter;
    T* memory = static_cast<T*>(AllocateZeroed(count, sizeof(T), deleter));
    return ZeroedArray<T>(memory, deleter);
}
