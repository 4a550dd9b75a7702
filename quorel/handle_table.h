// Tables that turn the library's objects into opaque 32-bit handles.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace quorel {

/// Issues handles for objects of type T and finds them again. Handles count up from 1 and are
/// not reused until the counter wraps, so a stale handle finds nothing instead of a newer
/// object. Lookups hand out shared ownership: an object closed while another thread still uses
/// it lives until that call ends.
template <class T>
class HandleTable {
  public:
    /// Takes ownership of object and returns its handle, or 0 when object is null.
    uint32_t Insert(std::unique_ptr<T> object) {
        if (!object) return 0;
        std::shared_ptr<T> shared(std::move(object));
        std::lock_guard lock(mutex_);
        // After a wrap, step over 0 and over handles that are still open.
        do {
            ++last_;
        } while (last_ == 0 || objects_.contains(last_));
        objects_.emplace(last_, std::move(shared));
        return last_;
    }

    /// The object of handle, or null when handle is not open.
    std::shared_ptr<T> Find(uint32_t handle) const {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(handle);
        return it == objects_.end() ? nullptr : it->second;
    }

    /// Forgets handle; false when it was not open.
    bool Erase(uint32_t handle) {
        std::shared_ptr<T> released;  // destroyed after the lock is given back
        std::lock_guard lock(mutex_);
        auto it = objects_.find(handle);
        if (it == objects_.end()) return false;
        released = std::move(it->second);
        objects_.erase(it);
        return true;
    }

  private:
    mutable std::mutex mutex_;
    std::unordered_map<uint32_t, std::shared_ptr<T>> objects_;
    uint32_t last_ = 0;
};

}  // namespace quorel
