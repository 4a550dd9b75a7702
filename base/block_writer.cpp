#include "base/block_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "base/processors.h"

namespace base {

namespace {

/// The alignment of a direct write's memory and length: the page, a multiple of the logical
/// block size of every device.
constexpr std::size_t Alignment = 4096;

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

BlockWriter::BlockWriter(int fd) : fd_(fd) {
    for (auto& block : blocks_) {
        block.reset(static_cast<char*>(std::aligned_alloc(Alignment, BlockBytes)));
    }
    if (!Blocked()) return;
    const int flags = ::fcntl(fd_, F_GETFL);
    // A file system without direct writes refuses the flag; the blocks go through the cache.
    direct_ = flags >= 0 && ::fcntl(fd_, F_SETFL, flags | O_DIRECT) == 0;
}

BlockWriter::~BlockWriter() { Stop(); }

bool BlockWriter::Write(std::string_view bytes) {
    if (!Blocked()) return WriteAll(fd_, bytes);
    while (!bytes.empty()) {
        const std::size_t taken = std::min(bytes.size(), BlockBytes - filled_);
        std::memcpy(Filling() + filled_, bytes.data(), taken);
        filled_ += taken;
        bytes.remove_prefix(taken);
        if (filled_ == BlockBytes && !Hand()) return false;
    }
    return true;
}

bool BlockWriter::Finish() {
    if (!Blocked()) return true;
    {
        std::unique_lock lock(mutex_);
        if (!Settle(lock)) return false;
    }
    Stop();
    // The last block is not whole: a direct write would need it padded.
    EndDirect();
    return WriteAll(fd_, {Filling(), std::exchange(filled_, 0)});
}

bool BlockWriter::Hand() {
    if (!tried_) {
        tried_ = true;
        threaded_ = UsableProcessors() > 1 && thread_.Start([this] { WriteHanded(); });
    }
    filled_ = 0;
    if (!threaded_) return WriteBlock(Filling());
    std::unique_lock lock(mutex_);
    ++handed_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return handed_ - written_ < Blocks || error_ != 0; });
    errno = error_;
    return error_ == 0;
}

bool BlockWriter::Settle(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [this] { return written_ == handed_ || error_ != 0; });
    errno = error_;
    return error_ == 0;
}

void BlockWriter::WriteHanded() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return written_ < handed_ || stop_; });
        if (written_ == handed_) return;
        const char* bytes = blocks_[written_ % Blocks].get();
        lock.unlock();
        const bool written = WriteBlock(bytes);
        const int error = errno;
        lock.lock();
        if (!written) {
            // Nothing more is written: the caller learns of it at its next block or Finish.
            error_ = error;
            changed_.notify_all();
            return;
        }
        ++written_;
        changed_.notify_all();
    }
}

bool BlockWriter::WriteBlock(const char* bytes) {
    std::string_view rest(bytes, BlockBytes);
    if (direct_) {
        ssize_t written = 0;
        do {
            written = ::write(fd_, rest.data(), rest.size());
        } while (written < 0 && errno == EINTR);
        if (written == static_cast<ssize_t>(rest.size())) return true;
        // A write cut short leaves the rest unaligned, and a failed one is said best by the
        // plain write that the file system would have taken: both end the direct writes.
        EndDirect();
        if (written > 0) rest.remove_prefix(static_cast<std::size_t>(written));
    }
    return WriteAll(fd_, rest);
}

void BlockWriter::EndDirect() {
    if (!direct_) return;
    direct_ = false;
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_DIRECT);
}

void BlockWriter::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.Join();
}

}  // namespace base
