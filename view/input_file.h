// Opening what the user names: the checks that come before reading, and the one failure type of
// a load, whose text names the file and the reason.
#pragma once

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "base/unique_fd.h"

namespace view {

/// A file that could not be opened; what() is the whole message, naming the file.
class InputError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The user stopped a load.
class LoadCancelled : public std::exception {
  public:
    const char* what() const noexcept override { return "cancelled"; }
};

/// How far a load has come, read by the window while a worker writes it.
struct LoadProgress {
    std::atomic<uint64_t> Done{0};
    /// 0 while the total is not known.
    std::atomic<uint64_t> Total{0};
    std::atomic<bool> Cancel{false};

    /// Throws LoadCancelled once the user asked.
    void Check() const {
        if (Cancel.load(std::memory_order_relaxed)) throw LoadCancelled();
    }
};

/// An open descriptor's owner.
using FileDescriptor = base::UniqueFd;

/// Opens path for reading without ever waiting on it (a FIFO or device would block a plain
/// open) and checks that it is a regular file; throws InputError naming path and the reason.
/// The descriptor is blocking again when returned.
FileDescriptor OpenRegularFile(const std::string& path);

/// The size of the open file in bytes.
uint64_t FileBytes(int fd);

/// The message of a failure: "path: reason".
std::string Message(const std::string& path, const std::string& reason);

}  // namespace view
