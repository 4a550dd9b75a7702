// Bytes for a new file written in whole aligned blocks straight to the device (O_DIRECT), past
// the page cache, on a thread of their own: the cache would take a fresh page for every 4 KiB
// of a large file, and where memory is backed lazily (a virtual machine) a fresh page costs many
// times a copy, while a direct write costs the caller's processor nothing but its wait.
#pragma once

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>

#include "base/small_stack_thread.h"

namespace base {

/// Writes all of bytes to fd, again where a signal cut a write short; false with the reason in
/// errno.
bool WriteAll(int fd, std::string_view bytes);

/// Writes what it is given to a file descriptor open for writing at offset 0, gathered in
/// blocks of BlockBytes, each written once it is full: directly where the file system takes it,
/// else (and from the first direct write that fails or falls short on) as plain writes, so that
/// a failure is the plain write's, with its reason. Full blocks are written on a thread of the
/// writer's own while the caller fills the next, where more than one processor is usable and
/// the thread starts; else on the caller's. Finish writes the rest. Failures are false with the
/// reason in errno; the file is then incomplete, and the writer is only to be dropped.
class BlockWriter {
  public:
    /// The bytes of a block: a multiple of every device's logical block size.
    static constexpr std::size_t BlockBytes = std::size_t{1} << 20;
    /// The blocks filled or written at once: room for the caller to go on while the device
    /// takes a few blocks slowly.
    static constexpr std::size_t Blocks = 4;

    explicit BlockWriter(int fd);
    /// Waits for a block being written.
    ~BlockWriter();
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    /// Writes bytes after those given before, a block at a time.
    bool Write(std::string_view bytes);
    /// Writes what is left of the last block; the file then holds every byte given.
    bool Finish();

  private:
    struct Free {
        void operator()(char* block) const { std::free(block); }
    };

    /// Gives the caller's full block to be written, and waits for a free one to fill.
    bool Hand();
    /// Waits until every handed block is written; false with errno when a write failed.
    bool Settle(std::unique_lock<std::mutex>& lock);
    /// Whether every block could be had; else the bytes go as plain writes as they come.
    bool Blocked() const {
        return std::all_of(blocks_.begin(), blocks_.end(),
                           [](const auto& block) { return bool(block); });
    }
    /// The block the caller fills.
    char* Filling() { return blocks_[handed_ % Blocks].get(); }
    /// The writing thread's loop.
    void WriteHanded();
    bool WriteBlock(const char* bytes);
    void EndDirect();
    void Stop();

    int fd_;
    std::array<std::unique_ptr<char, Free>, Blocks> blocks_;
    std::size_t filled_ = 0;  // of the block the caller fills
    bool direct_ = false;     // the writer's, once the thread has started
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t handed_ = 0;   // blocks given to be written; only the caller changes it
    std::size_t written_ = 0;  // blocks written, in order
    bool stop_ = false;
    int error_ = 0;
    bool threaded_ = false;
    bool tried_ = false;
    SmallStackThread thread_;
};

}  // namespace base
