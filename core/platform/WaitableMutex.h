// A mutex that can be waited on together with events (the Win32 mutex object): owned by one
// thread, re-entrant, released only by its owner. It is slower than Mutex; use it only where a
// thread must wait for "this event and this mutex together" (the main/simulation hand-over).
#pragma once

#include "core/platform/Waitable.h"

namespace Qelvane::Platform {

class WaitableMutex final : public Waitable {
public:
  WaitableMutex();
  ~WaitableMutex();

  // Waits without time-out for ownership (re-entrant). Same as Wait().
  void Lock() { Wait(kInfiniteWait); }
  // Releases one level of ownership; false (and nothing changes) when the caller is not the owner.
  bool Unlock();
  // The owning thread's identifier, 0 when free.
  std::uint32_t Owner() const;

private:
  bool IsAvailableLocked(std::uint32_t thread) const override;
  void TakeLocked(std::uint32_t thread) override;

  std::uint32_t owner_ = 0;
  std::uint32_t depth_ = 0;
};

} // namespace Qelvane::Platform
