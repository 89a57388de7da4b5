// global_lock.h: a movable memory block (HGLOBAL: clipboard data, DIB headers, the print dialog's
// DEVMODE and DEVNAMES) locked for a scope and unlocked on every path.
#pragma once
#include <windows.h>

class GlobalLockGuard {
 public:
  explicit GlobalLockGuard(HGLOBAL block) : block_(block), p_(block ? GlobalLock(block) : nullptr) {}
  ~GlobalLockGuard() {
    if (p_) GlobalUnlock(block_);
  }
  GlobalLockGuard(const GlobalLockGuard&) = delete;
  GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
  // The block's memory, null when there is no block or it cannot be locked.
  void* get() const { return p_; }
  template <class T>
  T* as() const {
    return static_cast<T*>(p_);
  }

 private:
  HGLOBAL block_;
  void* p_;
};
