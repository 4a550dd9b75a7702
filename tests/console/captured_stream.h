// A stdio stream that collects in memory what is written to it, for in-process tests of code
// that takes FILE* streams.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace fixture {

/// A FILE* open for writing whose whole content Text() returns.
class CapturedStream {
  public:
    CapturedStream();
    ~CapturedStream();
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    std::FILE* get() const { return file_; }
    /// Everything written so far.
    std::string Text();

  private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_ = nullptr;
};

}  // namespace fixture
