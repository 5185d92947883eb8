// The owner of one kernel handle: a HANDLE on Windows, a file descriptor on Linux.
#pragma once

#include <utility>

#include "platform/result.h"

namespace verdiq {

#ifdef _WIN32
using NativeHandle = HANDLE;
inline constexpr NativeHandle kNoHandle = nullptr;
inline bool IsValidHandle(NativeHandle handle) { return handle && handle != INVALID_HANDLE_VALUE; }
#else
using NativeHandle = int;
inline constexpr NativeHandle kNoHandle = -1;
inline bool IsValidHandle(NativeHandle handle) { return handle >= 0; }
#endif

class HandleHolder {
 public:
  HandleHolder() = default;
  // Takes what a system call returned, valid or not.
  explicit HandleHolder(NativeHandle handle) noexcept
      : handle_(IsValidHandle(handle) ? handle : kNoHandle) {}
  HandleHolder(HandleHolder&& other) noexcept : handle_(std::exchange(other.handle_, kNoHandle)) {}
  HandleHolder& operator=(HandleHolder other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~HandleHolder() { Close(); }

  bool IsValid() const noexcept { return handle_ != kNoHandle; }
  NativeHandle Get() const noexcept { return handle_; }
  bool Equals(NativeHandle other) const noexcept {
    return IsValid() ? handle_ == other : !IsValidHandle(other);
  }

  // Forgets the handle even when closing it fails.
  HRESULT Close() noexcept;
  // Closes the old handle. The one already held is refused, so it is never closed under its owner.
  HRESULT Attach(NativeHandle handle) noexcept;

 private:
  NativeHandle handle_ = kNoHandle;
};

}  // namespace verdiq
