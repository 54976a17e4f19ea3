// A pointer to a killable that becomes null when its target is killed. It registers with its
// target while it holds it; TScopedKillablePtr also kills its target when it goes out of scope.
#pragma once

#include "core/memory/Killable.h"
#include "core/memory/KillableContainer.h"

namespace Qelvane {

class TAbstractKillablePtr : public IKillableContainer {
public:
  // Holds the target (null allowed) and registers with it.
  explicit TAbstractKillablePtr(TKillable *target = nullptr);
  // Holds the other's target too.
  TAbstractKillablePtr(const TAbstractKillablePtr &other);
  TAbstractKillablePtr &operator=(const TAbstractKillablePtr &other) {
    Set(other.Target);
    return *this;
  }
  // Unregisters from the target.
  ~TAbstractKillablePtr() override;

  // Calls OnKilledEvent.
  void NotifyKilled(TKillable *killable) override { OnKilledEvent(killable); }
  // The target was killed: the pointer becomes null.
  void OnKillableDestroyed(TKillable *) override { Target = nullptr; }
  // What a derived pointer does once its target was killed (nothing here).
  virtual void OnKilledEvent(TKillable *) {}

  // Changes the target: unregisters from the old one, registers with the new one (null allowed);
  // nothing when it is the same.
  void Set(TKillable *target);
  // The target, or null.
  TKillable *GetTarget() const { return Target; }

private:
  TKillable *Target;
};

// The typed pointer; T derives from TKillable.
template <class T> class TKillablePtr : public TAbstractKillablePtr {
public:
  explicit TKillablePtr(T *target = nullptr) : TAbstractKillablePtr(target) {}
  TKillablePtr(const TKillablePtr &other) = default;
  TKillablePtr &operator=(const TKillablePtr &other) = default;
  TKillablePtr &operator=(T *target) {
    Set(target);
    return *this;
  }

  // The target, or null.
  T *Get() const { return static_cast<T *>(GetTarget()); }
  T *operator->() const { return Get(); }
  explicit operator bool() const { return GetTarget() != nullptr; }
};

// A pointer that kills its target when it goes out of scope.
class TScopedKillablePtr : public TKillablePtr<TKillable> {
public:
  explicit TScopedKillablePtr(TKillable *target = nullptr) : TKillablePtr<TKillable>(target) {}
  TScopedKillablePtr(const TScopedKillablePtr &) = delete;
  TScopedKillablePtr &operator=(const TScopedKillablePtr &) = delete;
  // Kills the target it still holds.
  ~TScopedKillablePtr() override;
};

} // namespace Qelvane
