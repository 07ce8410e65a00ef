// Owns one kernel handle (process, mutex, thread) and closes it.
#pragma once

#include <windows.h>

#include <utility>

namespace nalvi::host {

// Owns one kernel handle and closes it when destroyed or replaced. It cannot be copied, and a move
// empties the source, so each handle is closed once. Null and INVALID_HANDLE_VALUE both count as
// no handle.
class CKernelHandle {
public:
  CKernelHandle() = default;
  explicit CKernelHandle(HANDLE handle) : handle_(handle) {}
  ~CKernelHandle() { Reset(); }
  CKernelHandle(const CKernelHandle &) = delete;
  CKernelHandle &operator=(const CKernelHandle &) = delete;
  CKernelHandle(CKernelHandle &&other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  CKernelHandle &operator=(CKernelHandle &&other) noexcept {
    // The self check stops a self-move from closing the handle it keeps.
    if (this != &other) Reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  // Closes the held handle, then stores the new one; with no argument it just empties.
  void Reset(HANDLE handle = nullptr) {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    handle_ = handle;
  }
  HANDLE Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

private:
  HANDLE handle_ = nullptr;
};

} // namespace nalvi::host
