// What happens to a killable once it is killed: nothing (its owner deletes it), deletion at once,
// or deletion at the next DeleteAll (objects killed in the middle of a pass over themselves).
#pragma once

#include "core/runtime/Vector.h"

namespace Qelvane {

class TKillable;

class TKillableCleaner {
public:
  TKillableCleaner() = default;
  virtual ~TKillableCleaner() = default;
  TKillableCleaner(const TKillableCleaner &) = delete;
  TKillableCleaner &operator=(const TKillableCleaner &) = delete;

  // Decides the fate of a killable whose kill has completed.
  virtual void Clean(TKillable *killable) = 0;
};

class TKillableCleanerDoNothing final : public TKillableCleaner {
public:
  // Leaves the object to its owner.
  void Clean(TKillable *) override {}
  // The process-wide instance given to killables built without a cleaner.
  static TKillableCleanerDoNothing &GetInstance();
};

class TKillableCleanerDirectDelete final : public TKillableCleaner {
public:
  // Destroys the object (null ignored).
  void Clean(TKillable *killable) override;
};

class TKillableCleanerDelayDelete final : public TKillableCleaner {
public:
  // Forgets the pending objects without destroying them.
  ~TKillableCleanerDelayDelete() override = default;
  // Keeps the object for the next DeleteAll.
  void Clean(TKillable *killable) override { Pending.push_back(killable); }
  // Destroys the objects cleaned so far, in order; objects cleaned during the pass wait for the
  // next one.
  void DeleteAll();
  // Objects waiting.
  std::uint32_t GetPendingCount() const { return Pending.size(); }

private:
  evector<TKillable *> Pending;
};

} // namespace Qelvane
