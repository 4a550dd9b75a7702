// Move-only owners of the library's handles, for C++ callers.
#pragma once

#include <cstdint>
#include <utility>

#include "quorel.h"

namespace quorel {

/// Owns one handle and releases it with Release when it goes out of scope.
template <int32_t (*Release)(uint32_t)>
class Handle {
  public:
    Handle() = default;
    explicit Handle(uint32_t handle) : handle_(handle) {}
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) reset(std::exchange(other.handle_, 0));
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }

    uint32_t get() const { return handle_; }
    explicit operator bool() const { return handle_ != 0; }

    /// Releases the handle now (if any) and takes the new one.
    void reset(uint32_t handle = 0) {
        if (handle_ != 0) Release(handle_);
        handle_ = handle;
    }

  private:
    uint32_t handle_ = 0;
};

/// An open WAV file; closing it is WavClose.
using Wav = Handle<WavClose>;
/// A prepared transform; releasing it is FFT_stop.
using Transform = Handle<FFT_stop>;

}  // namespace quorel
