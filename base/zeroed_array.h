// Zero-filled arrays for the large buffers of the analysis and the transforms. An array of its
// own mapping is aligned and advised for transparent huge pages, so that its first touch costs
// one page fault per 2 MiB instead of one per 4 KiB: on a virtual machine each small page's
// fault costs more than its use. Under the address sanitizer every array comes from calloc,
// whose bounds the sanitizer watches.
#pragma once

#include <cstddef>
#include <memory>

namespace base {

/// The pages of an array's own mapping.
enum class Pages {
    /// Huge pages where the system has them: the fewest page faults.
    Huge,
    /// Small pages only, for an array given back in parts as it is used (ReleaseZeroed): a
    /// huge page is given back only whole.
    Small,
};

/// Releases the memory of a ZeroedArray, whichever way it was made.
struct ZeroedDeleter {
    /// Length of the array's own mapping; 0 for memory from calloc.
    std::size_t Mapped = 0;
    Pages PageSize = Pages::Huge;
    void operator()(void* memory) const noexcept;
};

/// An array from MakeZeroed or MapZeroed.
template <typename T>
using ZeroedArray = std::unique_ptr<T[], ZeroedDeleter>;

/// Below this many bytes MakeZeroed takes calloc's memory: a mapping of its own would waste most
/// of a huge page.
inline constexpr std::size_t SmallestOwnMapping = std::size_t{256} << 10;

/// count * size zero-filled bytes, in a mapping of their own of those pages when there are at
/// least smallestMapping of them, else from calloc; deleter is set to the one that releases
/// them. Null with errno ENOMEM when memory is short or the product overflows.
void* AllocateZeroed(std::size_t count, std::size_t size, std::size_t smallestMapping,
                     ZeroedDeleter& deleter, Pages pages = Pages::Huge);

/// count zero-filled values of a trivial type, small arrays from calloc; null (errno ENOMEM)
/// when memory is short.
template <typename T>
ZeroedArray<T> MakeZeroed(std::size_t count, Pages pages = Pages::Huge) {
    ZeroedDeleter deleter;
    T* memory =
        static_cast<T*>(AllocateZeroed(count, sizeof(T), SmallestOwnMapping, deleter, pages));
    return ZeroedArray<T>(memory, deleter);
}

/// count zero-filled values of a trivial type in a mapping of their own whatever their size,
/// for arrays whose alignment (a huge page's) must not depend on their length, as FFTW's plans
/// do; null (errno ENOMEM) when memory is short.
template <typename T>
ZeroedArray<T> MapZeroed(std::size_t count) {
    ZeroedDeleter deleter;
    T* memory = static_cast<T*>(AllocateZeroed(count, sizeof(T), 0, deleter));
    return ZeroedArray<T>(memory, deleter);
}

/// Gives the memory of the bytes from `from` on, where they fill whole pages of an array's own
/// mapping, back to the system; they read as zero afterwards. Memory from calloc is kept. In a
/// mapping of huge pages only whole huge pages are given back: the rest of one that is given
/// back in part would stay held.
void ReleaseZeroedBytes(void* from, std::size_t bytes, const ZeroedDeleter& deleter) noexcept;

/// ReleaseZeroedBytes for count values of array from its value first on.
template <typename T>
void ReleaseZeroed(ZeroedArray<T>& array, std::size_t first, std::size_t count) noexcept {
    ReleaseZeroedBytes(array.get() + first, count * sizeof(T), array.get_deleter());
}

}  // namespace base
