#include "application/sync/SynchronisationQueue.h"

#include "application/sync/SynchronisationQueueCallback.h"
#include "core/platform/Event.h"
#include "core/platform/WaitMultiple.h"
#include "core/platform/WaitableMutex.h"
#include "core/runtime/CaughtExceptionBox.h"
#include "core/runtime/GlobalTimeManager.h"

#include <algorithm>

namespace Qelvane {

namespace {

// Positions of the four failure boxes in the ignore-always memory: one per side and stage, so
// that "Ignore always" silences only the stage it was answered for.
constexpr std::int32_t kSynchronisationBox3DCallbacksLine = 101;
constexpr std::int32_t kSynchronisationBox3DItemsLine = 102;
constexpr std::int32_t kSynchronisationBoxIACallbacksLine = 103;
constexpr std::int32_t kSynchronisationBoxIAItemsLine = 104;

const TSynchronisationTimeSource SynchronisationGlobalTimeSource;

} // namespace

double TSynchronisationTimeSource::GetGameTime() const {
  const TGlobalTimeManager *manager = TGlobalTimeManager::GetInstance();
  return manager != nullptr ? manager->GameTime : 0.0;
}

float TSynchronisationTimeSource::GetGameSpeed() const {
  const TGlobalTimeManager *manager = TGlobalTimeManager::GetInstance();
  return manager != nullptr ? manager->GetGameSpeed() : 1.0f;
}

// Leaves a hand-over the same way whether it ends normally or by an exception: the flag cleared
// (main thread), the mutex released, the other side's turn signalled.
class TSynchronisationQueue::THandOverExit {
public:
  THandOverExit(TMutex &mutex, TSynchronisationItemList &otherSide, bool from3D)
      : Mutex(mutex), OtherSide(otherSide), From3D(from3D) {}
  ~THandOverExit() {
    if (From3D) {
      IsSynchronising3D.store(false, std::memory_order_release);
    }
    Mutex.Unlock();
    OtherSide.GetEvent().Set();
  }
  THandOverExit(const THandOverExit &) = delete;
  THandOverExit &operator=(const THandOverExit &) = delete;

private:
  TMutex &Mutex;
  TSynchronisationItemList &OtherSide;
  bool From3D;
};

TSynchronisationQueue::TSynchronisationQueue(float tickPeriod)
    : TSingleton(this), ListForIAItems("3D waiting for IA", true),
      ListFor3DItems("IA waiting for 3D", false), TickPeriod(tickPeriod),
      TickDisplayTime(TickPeriod), AverageTickDuration(TickPeriod), DisplayInterval(TickPeriod),
      Lead(0.15) {
  Samples.Resize(SampleWindowSize, TickPeriod);
  TimeSource = &SynchronisationGlobalTimeSource;
}

TSynchronisationQueue::~TSynchronisationQueue() = default;

TSynchronisationQueue *TSynchronisationQueue::CreateQueue(float tickPeriod) {
  return new TSynchronisationQueue(tickPeriod);
}

void TSynchronisationQueue::SetTimeSource(const TSynchronisationTimeSource *source) {
  TimeSource = source != nullptr ? source : &SynchronisationGlobalTimeSource;
}

bool TSynchronisationQueue::WaitForTurn(TSynchronisationItemList &list, bool wait,
                                        std::uint16_t &timeout) {
  Platform::Waitable *objects[] = {list.GetEvent().Native(), &Mutex.Native()};
  bool taken;
  if (wait) {
    do {
      taken = Platform::WaitForAll(objects, 2, WaitSliceMilliseconds);
    } while (!taken);
  } else {
    taken = Platform::WaitForAll(objects, 2, timeout);
  }
  if (!taken) {
    timeout = std::min<std::uint16_t>(timeout + 1, MaximumWaitTimeoutMilliseconds);
    return false;
  }
  timeout = 0;
  return true;
}

void TSynchronisationQueue::RunCallbacks(bool from3D) {
  // A callback may register another one (the mutex is re-entrant): the vector may then move, and
  // the newcomer is first told at the next hand-over.
  const std::uint32_t count = Callbacks.size();
  for (std::uint32_t index = 0; index < count; ++index) {
    TSynchronisationQueueCallback *callback = Callbacks[index];
    if (from3D) {
      callback->OnSynchronisation3D();
    } else {
      callback->OnSynchronisationIA();
    }
  }
}

bool TSynchronisationQueue::SynchroniseFrom3D(const TSynchronisationClock &clock, bool wait) {
  return HandOver(true, clock, wait);
}

bool TSynchronisationQueue::SynchroniseFromIA(bool wait) {
  return HandOver(false, {}, wait);
}

bool TSynchronisationQueue::HandOver(bool from3D, const TSynchronisationClock &clock, bool wait) {
  // A side waits on the event of the list it receives, which only the other side signals, and
  // signals the event of the list it created when it leaves.
  TSynchronisationItemList &created = from3D ? ListFor3DItems : ListForIAItems;
  TSynchronisationItemList &received = from3D ? ListForIAItems : ListFor3DItems;
  if (!WaitForTurn(received, wait, from3D ? WaitTimeout3D : WaitTimeoutIA)) {
    return false;
  }
  if (from3D) {
    IsSynchronising3D.store(true, std::memory_order_release);
  }
  THandOverExit exit(Mutex, created, from3D);
  try {
    RunCallbacks(from3D);
  } catch (...) {
    ShowCaughtExceptionBox(from3D ? kSynchronisationBox3DCallbacksLine
                                  : kSynchronisationBoxIACallbacksLine);
    throw;
  }
  if (from3D) {
    ListForIAItems.GetClock() = clock;
  } else {
    ListFor3DItems.GetClock() = ListForIAItems.GetClock();
  }
  try {
    created.Execute();
    received.Finish();
  } catch (...) {
    ShowCaughtExceptionBox(from3D ? kSynchronisationBox3DItemsLine
                                  : kSynchronisationBoxIAItemsLine);
    throw;
  }
  return true;
}

void TSynchronisationQueue::DrainFrom3D() {
  ListFor3DItems.Execute();
  ListForIAItems.Finish();
}

void TSynchronisationQueue::CloseIAList() {
  Mutex.Lock();
  ListForIAItems.Close();
  Mutex.Unlock();
  ListFor3DItems.GetEvent().Set();
}

void TSynchronisationQueue::Close3DList() {
  Mutex.Lock();
  ListFor3DItems.Close();
  Mutex.Unlock();
  ListForIAItems.GetEvent().Set();
}

void TSynchronisationQueue::AddCallback(TSynchronisationQueueCallback *callback) {
  Mutex.Lock();
  if (!Callbacks.Contains(callback)) {
    Callbacks.push_back(callback);
  }
  Mutex.Unlock();
}

void TSynchronisationQueue::RegisterCallback(TSynchronisationQueueCallback *callback) {
  GetInstance()->AddCallback(callback);
}

} // namespace Qelvane
