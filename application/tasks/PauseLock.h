// Whether the game is paused is decided by many parties at once: the window losing focus, a
// menu, a network wait, a replay control. Each party holds a pause lock with a priority and asks
// for pause or for run through it; the process-wide pause manager keeps the engaged locks and,
// when a task controller refreshes it at the start of its frame, settles the question: the
// highest priority wins, and at equal priority a run request beats a pause request. Changes
// therefore take effect at the next refresh, never in the middle of a frame.
//
// Locks may be engaged from any thread; the manager's list and flags are guarded by its critical
// section. Without a manager a lock only keeps its state, and the game is never paused.
#pragma once

#include <cstdint>

namespace Qelvane {

class TPauseLock {
public:
  enum EState : std::int32_t { Released = 0, PauseRequested = 1, RunRequested = 2 };

  // Released, with the priority (higher wins).
  explicit TPauseLock(std::int32_t priority) : Priority(priority) {}
  // An engaged lock leaves the manager, so the manager never keeps a dead lock.
  virtual ~TPauseLock();
  TPauseLock(const TPauseLock &) = delete;
  TPauseLock &operator=(const TPauseLock &) = delete;

  // Changes the state; a real change engages or disengages the lock with the manager and marks
  // the manager for the next refresh. Setting the current state again changes nothing.
  void SetState(EState state);
  // Asks for pause (true) or releases the lock (false).
  void SetPause(bool pause) { SetState(pause ? PauseRequested : Released); }
  // Releases an engaged lock.
  void Release() { SetState(Released); }
  // True while the lock asks for pause.
  bool IsPausing() const;
  EState GetState() const;
  std::int32_t GetPriority() const { return Priority; }

  // Settles the pause decision from the engaged locks when one changed since the last refresh.
  static void Refresh();
  // The decision of the last refresh (false without a manager).
  static bool IsPaused();
  // Sets or clears the window switch, whose own lock (priority 1) asks for pause while set.
  static void SetWindowPause(bool pause);
  // True while the window switch is set.
  static bool IsAnyGlobalPauseSet();

private:
  friend class TPauseManager;

  EState State = Released;
  std::int32_t Priority;
};

// Start-up and shut-down of the process-wide manager; destroying it clears the window switch.
void CreatePauseManager();
void DestroyPauseManager();
// True while the manager exists.
bool PauseManagerExists();
// True when a lock changed since the last refresh (false without a manager).
bool IsPauseManagerDirty();

} // namespace Qelvane
