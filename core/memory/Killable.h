// Killable objects: game objects (units, teams, scripted tasks) die while selections, order
// targets, AI groups and script wrappers still refer to them. A killable knows every holder that
// refers to it (killable pointers and lists, IKillableContainer) and, when killed, tells each of
// them, so that pointers become null and lists drop the entry, even while a list is iterated.
// What becomes of the killed object is its cleaner's choice: nothing, deletion at once, or
// deletion at the next flush. This is about identity and death, not counting: holders do not keep
// a killable alive. Killables and their holders are used by one thread at a time.
#pragma once

#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane {

class IKillableContainer;
class TKillableCleaner;

// Root of objects that a timer may kill.
class TKillableOnTimerAble {};

class TKillable : public TKillableOnTimerAble {
public:
  // With the cleaner that decides the object's fate once killed (null: do nothing).
  explicit TKillable(TKillableCleaner *cleaner = nullptr);
  // The same cleaner, flags clear, no holders: the source's holders do not hold the copy.
  TKillable(const TKillable &other);
  // Assignment keeps this object's holders, flags and cleaner.
  TKillable &operator=(const TKillable &) { return *this; }

  // Called by nothing here; for derived classes that want a hook of their own.
  virtual void OnKilled() {}
  // Tells no holder: owners kill an object, or drop it from its holders, before destroying it.
  virtual ~TKillable();
  // The script-visible kill hook, called by Kill after every holder was told; marks the object
  // killed.
  virtual void QelFonctionalKill() { MarkKilled(); }

  // Registers a holder (duplicates allowed).
  void AddContainer(IKillableContainer *container) { Containers.push_back(container); }
  // Forgets the last registration of a holder; nothing when absent.
  void RemoveContainer(IKillableContainer *container);
  // Number of holder registrations.
  std::uint32_t GetContainerCount() const { return Containers.size(); }

  // Kills the object: every holder drops it, then every holder is notified, in registration
  // order; then QelFonctionalKill and the cleaner. With the direct-delete cleaner the object no
  // longer exists when Kill returns. Callers kill an object at most once (see IsAlive).
  void Kill();
  // Every holder drops the object, as in the first pass of Kill, and forgets it; the object is
  // neither killed nor notified. For an owner about to destroy an object that never died.
  void DropFromHolders();
  // Sets the killed flag.
  void MarkKilled() { CleanerAndFlags |= KilledFlag; }
  // True until the kill starts.
  bool IsAlive() const { return (CleanerAndFlags & (KilledFlag | KillStartedFlag)) == 0; }
  // True once QelFonctionalKill has run.
  bool IsKilled() const { return (CleanerAndFlags & KilledFlag) != 0; }
  // Replaces the cleaner (null: do nothing), keeping the flags.
  void SetCleaner(TKillableCleaner *cleaner);
  // The cleaner.
  TKillableCleaner *GetCleaner() const {
    return reinterpret_cast<TKillableCleaner *>(CleanerAndFlags & ~FlagMask);
  }

private:
  // The cleaner pointer shares its word with two flags (cleaners are at least 4-byte aligned).
  static constexpr std::uintptr_t KilledFlag = 1;
  static constexpr std::uintptr_t KillStartedFlag = 2;
  static constexpr std::uintptr_t FlagMask = 3;

  static std::uintptr_t CleanerWord(TKillableCleaner *cleaner);

  evector<IKillableContainer *> Containers;
  std::uintptr_t CleanerAndFlags;
};

} // namespace Qelvane
