// The owner of a stdio stream.
#pragma once

#include <cstdio>
#include <memory>

namespace base {

/// Closes a stdio stream.
struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

/// An open stdio stream, closed when it goes out of scope.
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace base
