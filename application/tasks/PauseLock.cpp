#include "application/tasks/PauseLock.h"

#include "core/runtime/CriticalSection.h"
#include "core/runtime/Vector.h"

#include <utility>

namespace Qelvane {

class TPauseManager {
public:
  // Engages, moves or disengages the lock under the manager's section.
  void SetState(TPauseLock &lock, TPauseLock::EState state) {
    TScopedLock guard(Section);
    if (lock.State == state) {
      return;
    }
    if (lock.State == TPauseLock::Released) {
      Locks.push_back(&lock);
    } else if (state == TPauseLock::Released) {
      for (std::uint32_t i = 0; i < Locks.size(); ++i) {
        if (Locks[i] == &lock) {
          Locks[i] = Locks.back();
          Locks.pop_back();
          break;
        }
      }
    }
    lock.State = state;
    Dirty = true;
  }

  void Refresh() {
    TScopedLock guard(Section);
    if (!Dirty) {
      return;
    }
    std::pair<std::int32_t, std::int32_t> best{0, TPauseLock::Released};
    for (const TPauseLock *lock : Locks) {
      best = std::max(best, std::pair<std::int32_t, std::int32_t>(lock->Priority, lock->State));
    }
    Paused = best.second == TPauseLock::PauseRequested;
    Dirty = false;
  }

  bool IsPaused() {
    TScopedLock guard(Section);
    return Paused;
  }

  bool IsDirty() {
    TScopedLock guard(Section);
    return Dirty;
  }

  TCriticalSection Section;

private:
  evector<TPauseLock *> Locks;
  bool Paused = false;
  bool Dirty = false;
};

namespace {

TPauseManager *PauseManagerInstance = nullptr;

// The window switch: set while the application is in the background.
bool PauseLockWindowSwitch = false;

TPauseLock &PauseLockWindowLock() {
  // The window procedure's lock; the same priority as the locks data creates.
  static TPauseLock lock(1);
  return lock;
}

} // namespace

TPauseLock::~TPauseLock() {
  Release();
}

void TPauseLock::SetState(EState state) {
  if (PauseManagerInstance != nullptr) {
    PauseManagerInstance->SetState(*this, state);
  } else {
    State = state;
  }
}

bool TPauseLock::IsPausing() const {
  return GetState() == PauseRequested;
}

TPauseLock::EState TPauseLock::GetState() const {
  if (PauseManagerInstance != nullptr) {
    TScopedLock guard(PauseManagerInstance->Section);
    return State;
  }
  return State;
}

void TPauseLock::Refresh() {
  if (PauseManagerInstance != nullptr) {
    PauseManagerInstance->Refresh();
  }
}

bool TPauseLock::IsPaused() {
  return PauseManagerInstance != nullptr && PauseManagerInstance->IsPaused();
}

void TPauseLock::SetWindowPause(bool pause) {
  if (pause != PauseLockWindowSwitch) {
    PauseLockWindowLock().SetState(pause ? PauseRequested : Released);
    PauseLockWindowSwitch = pause;
  }
}

bool TPauseLock::IsAnyGlobalPauseSet() {
  return PauseLockWindowSwitch;
}

void CreatePauseManager() {
  if (PauseManagerInstance == nullptr) {
    PauseManagerInstance = new TPauseManager();
  }
}

void DestroyPauseManager() {
  TPauseLock::SetWindowPause(false);
  delete PauseManagerInstance;
  PauseManagerInstance = nullptr;
}

bool PauseManagerExists() {
  return PauseManagerInstance != nullptr;
}

bool IsPauseManagerDirty() {
  return PauseManagerInstance != nullptr && PauseManagerInstance->IsDirty();
}

} // namespace Qelvane
