#include "base/ordered_pieces.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <vector>

#include "base/work_sharing.h"

namespace base {

namespace {

/// The pieces in the making: a ring of slots, piece k in slot k % size, free again once the
/// piece that held it before was written.
class PieceRing {
  public:
    PieceRing(std::size_t count, std::size_t slots) : count_(count), slots_(slots) {}

    /// The next piece that nobody formats yet, or count when all are taken.
    std::size_t Claim() { return next_.fetch_add(1); }
    /// Takes piece for the writer itself when no helper has: true when it is its to format.
    bool ClaimOwn(std::size_t piece) {
        std::size_t expected = piece;
        return next_.compare_exchange_strong(expected, piece + 1);
    }
    /// Takes the next piece that nobody formats yet for the writer, while it waits for one that
    /// a helper formats, when that piece's slot is free already (the writer must never wait for
    /// a slot that only its own writing frees): true with its number in piece.
    bool ClaimFree(std::size_t& piece) {
        std::lock_guard lock(mutex_);
        std::size_t next = next_.load();
        if (stopped_ || next >= count_ || next >= written_ + slots_.size()) return false;
        if (!next_.compare_exchange_strong(next, next + 1)) return false;
        piece = next;
        return true;
    }
    /// Whether piece is formatted, or the run stopped.
    bool ReadyOrStopped(std::size_t piece) {
        std::lock_guard lock(mutex_);
        return ReadyOrStoppedLocked(piece);
    }
    std::string& Text(std::size_t piece) { return slots_[piece % slots_.size()].Text; }

    /// Waits until piece's slot is free; false when the run stopped.
    bool WaitForSlot(std::size_t piece) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || written_ + slots_.size() > piece; });
        return !stopped_;
    }
    void Formatted(std::size_t piece) {
        {
            std::lock_guard lock(mutex_);
            slots_[piece % slots_.size()].Ready = piece + 1;
        }
        changed_.notify_all();
    }
    /// Waits until a helper formatted piece; false when the run stopped.
    bool WaitForPiece(std::size_t piece) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return ReadyOrStoppedLocked(piece); });
        return !stopped_;
    }
    void Written() {
        {
            std::lock_guard lock(mutex_);
            ++written_;
        }
        changed_.notify_all();
    }
    /// Ends the run for every thread, with failure to throw again unless one came first.
    void Stop(std::exception_ptr failure) {
        {
            std::lock_guard lock(mutex_);
            if (!failure_) failure_ = failure;
            stopped_ = true;
        }
        changed_.notify_all();
    }
    std::exception_ptr Failure() {
        std::lock_guard lock(mutex_);
        return failure_;
    }
    std::size_t Count() const { return count_; }

  private:
    /// ReadyOrStopped with mutex_ held.
    bool ReadyOrStoppedLocked(std::size_t piece) const {
        return stopped_ || slots_[piece % slots_.size()].Ready == piece + 1;
    }

    struct Slot {
        std::string Text;
        /// The piece it holds, plus one; 0 for none.
        std::size_t Ready = 0;
    };

    const std::size_t count_;
    std::atomic<std::size_t> next_ = 0;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t written_ = 0;
    bool stopped_ = false;
    std::exception_ptr failure_;
};

using Format = std::function<void(std::size_t, std::string&)>;

/// Formats piece into its slot.
void FormatPiece(PieceRing& ring, const Format& format, std::size_t piece) {
    std::string& text = ring.Text(piece);
    text.clear();
    format(piece, text);
}

void Help(PieceRing& ring, const Format& format) {
    try {
        for (std::size_t piece = ring.Claim(); piece < ring.Count(); piece = ring.Claim()) {
            if (!ring.WaitForSlot(piece)) return;
            FormatPiece(ring, format, piece);
            ring.Formatted(piece);
        }
    } catch (...) {
        ring.Stop(std::current_exception());
    }
}

/// Waits until a helper formatted piece, formatting pieces further on meanwhile where their
/// slots are free, so that the writer formats its share while writes are quicker than the
/// helpers; false when the run stopped.
bool AwaitPiece(PieceRing& ring, const Format& format, std::size_t piece) {
    for (std::size_t further = 0; !ring.ReadyOrStopped(piece);) {
        if (!ring.ClaimFree(further)) break;
        FormatPiece(ring, format, further);
        ring.Formatted(further);
    }
    return ring.WaitForPiece(piece);
}

void WriteAll(PieceRing& ring, const Format& format,
              const std::function<void(const std::string&)>& write) {
    try {
        for (std::size_t piece = 0; piece < ring.Count(); ++piece) {
            std::string& text = ring.Text(piece);
            if (ring.ClaimOwn(piece)) {
                FormatPiece(ring, format, piece);
            } else if (!AwaitPiece(ring, format, piece)) {
                return;
            }
            write(text);
            ring.Written();
        }
    } catch (...) {
        ring.Stop(std::current_exception());
        return;
    }
    ring.Stop(nullptr);
}

}  // namespace

void FormatInOrder(std::size_t count, std::size_t helpers, const Format& format,
                   const std::function<void(const std::string& text)>& write) {
    PieceRing ring(count, 2 * (helpers + 1));
    ShareWork(
        helpers,
        [&](std::size_t task) {
            if (task == 0) {
                WriteAll(ring, format, write);
            } else {
                Help(ring, format);
            }
        },
        HelperStack::Small);
    if (const std::exception_ptr failure = ring.Failure()) std::rethrow_exception(failure);
}

}  // namespace base
