// The command-buffer evaluator's queue: eight lock-free stacks of deferred calls, one per priority
// level (0 served first), and a counting semaphore whose count equals the number of queued calls.
// A consumer first takes a unit from the semaphore, which guarantees a call is there for it, then
// scans the levels until it gets one; so no lock is taken between a push and an evaluation, a call
// is never taken twice and never stranded.
#pragma once

#include "core/commandbuffers/CallCountSemaphore.h"
#include "core/commandbuffers/LockFreeCallStack.h"

#include <cstdint>

namespace Qelvane {

class TMultiThreadedLIFOForSCBS {
public:
  // Levels 0 (most urgent) to LevelCount - 1.
  static constexpr std::uint32_t LevelCount = 8;
  TMultiThreadedLIFOForSCBS();
  // Deletes the calls still queued.
  ~TMultiThreadedLIFOForSCBS();
  TMultiThreadedLIFOForSCBS(const TMultiThreadedLIFOForSCBS &) = delete;
  TMultiThreadedLIFOForSCBS &operator=(const TMultiThreadedLIFOForSCBS &) = delete;

  // Queues the call at the level, read as unsigned with everything above 7 meaning 7 (so a
  // negative level lands on 7); releases one unit. A null holder does nothing.
  void Push(TDeferredCallHolder call, int level);
  // Blocks until a call is taken; reports the level it came from.
  void WaitPop(TDeferredCallHolder &call, int &level);
  // Takes a call when one is queued; false at once otherwise.
  bool TryPopAny(TDeferredCallHolder &call, int &level);
  // Takes a call of level 0..highestLevel when one is queued; false otherwise, leaving calls of
  // higher levels (and their units) in place.
  bool TryPopUpTo(TDeferredCallHolder &call, int highestLevel, int &level);
  // Takes a call of exactly that level when one is queued (recovery); false otherwise.
  bool TryPopFromLevel(TDeferredCallHolder &call, int level);

  // Units available now: the calls queued and not yet claimed by a consumer.
  std::int32_t GetAvailableCount() const { return Semaphore.Count(); }
  // True when no level holds a call (a snapshot).
  bool IsEmpty() const;
  // The tag of a level's head (tests of the recovery).
  std::uint64_t GetLevelTag(int level) const { return Levels[level].GetTag(); }

private:
  using TLevelStack = TLockFreeCallStack<&TAbstractDeferredCall::NextValueForFifo>;

  static std::uint32_t ClampLevel(int level);
  // Scans the levels round and round until a call is taken (the caller holds a unit).
  void ScanUntilTaken(TDeferredCallHolder &call, int &level);

  TLevelStack Levels[LevelCount];
  TCallCountSemaphore Semaphore;
};

} // namespace Qelvane
