// Advice to the system about the pages of memory that is not an array of its own mapping
// (a vector's storage, say): huge pages for a large buffer about to be written, and the release
// of a part that is read no more.
#pragma once

#include <cstddef>

namespace base {

/// Advises the whole huge pages within bytes from data for transparent huge pages, so that their
/// first touch costs one page fault per 2 MiB. Only advice: the memory works as well without.
void AdviseHugePages(void* data, std::size_t bytes) noexcept;

/// Gives the whole pages within bytes from data back to the system; they read as zero
/// afterwards. For memory the program reads no more but frees only later.
void ReleasePages(void* data, std::size_t bytes) noexcept;

}  // namespace base
