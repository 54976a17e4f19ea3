// Event object: a flag threads wait for. An auto-reset event lets exactly one wait through per Set
// and clears itself; a manual-reset event stays set, letting every wait through, until Reset.
#pragma once

#include "core/platform/Waitable.h"

namespace Qelvane::Platform {

class Event final : public Waitable {
public:
  Event(bool autoReset, bool initiallySet);
  ~Event();

  // Sets the event: wakes waiters (one gets through for an auto-reset event).
  void Set();
  // Clears the event.
  void Reset();
  // True when the event is set now (does not take it).
  bool IsSet() const;
  // True for an auto-reset event.
  bool IsAutoReset() const { return autoReset_; }

private:
  bool IsAvailableLocked(std::uint32_t thread) const override;
  void TakeLocked(std::uint32_t thread) override;

  const bool autoReset_;
  bool set_;
};

} // namespace Qelvane::Platform
