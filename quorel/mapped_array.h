// Large zero-filled arrays of complex values on transparent huge pages.
#pragma once

#include <cstddef>

#include <fftw3.h>

namespace quorel {

/// A zero-filled array of complex values in a mapping of its own, on transparent huge pages
/// where the system gives them: the chirp's arrays take hundreds of megabytes, and on a virtual
/// machine each small page's fault costs more than its use. Under the address sanitizer it comes
/// from calloc, whose bounds the sanitizer watches.
class MappedComplexArray {
  public:
    MappedComplexArray() = default;
    ~MappedComplexArray();
    MappedComplexArray(const MappedComplexArray&) = delete;
    MappedComplexArray& operator=(const MappedComplexArray&) = delete;

    /// False when memory is short.
    bool Allocate(std::size_t count);
    fftw_complex* get() const { return memory_; }
    fftw_complex& operator[](std::size_t index) const { return memory_[index]; }

  private:
    fftw_complex* memory_ = nullptr;
    std::size_t length_ = 0;  // bytes mapped; 0 for calloc's memory
};

}  // namespace quorel
