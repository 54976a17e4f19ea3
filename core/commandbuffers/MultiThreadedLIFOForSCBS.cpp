#include "core/commandbuffers/MultiThreadedLIFOForSCBS.h"

#include "core/platform/Thread.h"

namespace Qelvane {

TMultiThreadedLIFOForSCBS::TMultiThreadedLIFOForSCBS() = default;

TMultiThreadedLIFOForSCBS::~TMultiThreadedLIFOForSCBS() = default;

std::uint32_t TMultiThreadedLIFOForSCBS::ClampLevel(int level) {
  const std::uint32_t asUnsigned = static_cast<std::uint32_t>(level);
  return asUnsigned < LevelCount ? asUnsigned : LevelCount - 1;
}

void TMultiThreadedLIFOForSCBS::Push(TDeferredCallHolder call, int level) {
  if (!call) {
    return;
  }
  Levels[ClampLevel(level)].PushRaw(call.release());
  Semaphore.Release(1);
}

void TMultiThreadedLIFOForSCBS::ScanUntilTaken(TDeferredCallHolder &call, int &level) {
  for (;;) {
    for (std::uint32_t i = 0; i < LevelCount; ++i) {
      if (TAbstractDeferredCall *taken = Levels[i].PopRaw()) {
        call.reset(taken);
        level = static_cast<int>(i);
        return;
      }
    }
    // Every unit stands for a queued call, but calls of levels this scan had already passed may
    // have been taken by other consumers while new ones landed behind the scan: scan again.
    Platform::SpinPause();
  }
}

void TMultiThreadedLIFOForSCBS::WaitPop(TDeferredCallHolder &call, int &level) {
  Semaphore.Wait();
  ScanUntilTaken(call, level);
}

bool TMultiThreadedLIFOForSCBS::TryPopAny(TDeferredCallHolder &call, int &level) {
  if (!Semaphore.TryWait()) {
    return false;
  }
  ScanUntilTaken(call, level);
  return true;
}

bool TMultiThreadedLIFOForSCBS::TryPopUpTo(TDeferredCallHolder &call, int highestLevel,
                                           int &level) {
  if (!Semaphore.TryWait()) {
    return false;
  }
  const std::uint32_t last = ClampLevel(highestLevel);
  for (std::uint32_t i = 0; i <= last; ++i) {
    if (TAbstractDeferredCall *taken = Levels[i].PopRaw()) {
      call.reset(taken);
      level = static_cast<int>(i);
      return true;
    }
  }
  // The unit stands for a call of a higher level: it goes back for whoever takes that call.
  Semaphore.Release(1);
  return false;
}

bool TMultiThreadedLIFOForSCBS::TryPopFromLevel(TDeferredCallHolder &call, int level) {
  if (!Semaphore.TryWait()) {
    return false;
  }
  if (TAbstractDeferredCall *taken = Levels[ClampLevel(level)].PopRaw()) {
    call.reset(taken);
    return true;
  }
  Semaphore.Release(1);
  return false;
}

bool TMultiThreadedLIFOForSCBS::IsEmpty() const {
  for (const TLevelStack &stack : Levels) {
    if (!stack.IsEmpty()) {
      return false;
    }
  }
  return true;
}

} // namespace Qelvane
