// Told when the game speed factor changes (replay controls, the input manager). Listeners are
// counted objects held by the global time manager; an owner that cannot be counted itself
// registers a TGameSpeedChangedListenerHelper that forwards to one of its members.
#pragma once

#include "core/memory/WeakAndRefCountable.h"

namespace Qelvane {

class TGameSpeedChangedListener : public TWeakAndRefCountable {
public:
  // The new factor, after it was stored.
  virtual void OnGameSpeedChanged(float factor) = 0;
  ~TGameSpeedChangedListener() override = default;
};

// Forwards the notification to `Member` of an owner it points at (not owned).
template <class Owner, void (Owner::*Member)(float)>
class TGameSpeedChangedListenerHelper final : public TGameSpeedChangedListener {
public:
  explicit TGameSpeedChangedListenerHelper(Owner *owner) : Target(owner) {}
  void OnGameSpeedChanged(float factor) override { (Target->*Member)(factor); }

private:
  Owner *Target;
};

} // namespace Qelvane
