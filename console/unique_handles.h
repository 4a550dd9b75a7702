// Owners of the C handles the report writer uses: a file descriptor and a stdio stream.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

#include <unistd.h>

/// Closes a file descriptor; its pointer type holds the descriptor, -1 for none.
struct FdCloser {
    struct pointer {
        int fd = -1;
        pointer() = default;
        pointer(std::nullptr_t) {}
        explicit pointer(int descriptor) : fd(descriptor) {}
        explicit operator bool() const { return fd >= 0; }
        friend bool operator==(const pointer&, const pointer&) = default;
    };
    void operator()(pointer descriptor) const noexcept { ::close(descriptor.fd); }
};

/// An open file descriptor, closed when it goes out of scope.
using UniqueFd = std::unique_ptr<int, FdCloser>;

/// Closes a stdio stream.
struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

/// An open stdio stream, closed when it goes out of scope.
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;
