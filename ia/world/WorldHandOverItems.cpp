#include "ia/world/WorldHandOverItems.h"

#include "application/sync/SynchronisationItem3D.h"
#include "application/sync/SynchronisationItemIA.h"
#include "core/memory/PoolAllocation.h"
#include "ia/world/MainThreadServices.h"
#include "ia/world/World.h"
#include "network/OperationCallback.h"

namespace Qelvane::IA {
namespace {

// The checkpoint a reload goes back to.
constexpr const char *kCheckpointSaveName = "autosave";

// Creates and posts an item; false when the hand-over is closed (the item is then deleted).
template <class T, class... Args> bool PostHandOverItem(Args &&...args) {
  if (TSynchronisationQueue::GetInstance() == nullptr) {
    return false;
  }
  return NewSynchronisationItem<T>(std::forward<Args>(args)...) != nullptr;
}

class TSaveProfileHelper final : public TSynchronisationItem3D {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TSaveProfileHelper)

  explicit TSaveProfileHelper(TOperationCallback *callback) : Callback(callback) {}
  // An item that never reached the main thread ends the save by deleting its callback.
  ~TSaveProfileHelper() override { delete Callback; }

  void AfterExecute() override {
    TOperationCallback *callback = Callback;
    Callback = nullptr;
    TMainThreadServices &services = GetMainThreadServices();
    services.RefreshProfileFromGame();
    services.SaveProfile(callback);
    DeleteAfterExecute();
  }

private:
  TOperationCallback *Callback;
};

class TLaunchOutGameHelper final : public TSynchronisationItem3D {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TLaunchOutGameHelper)

  explicit TLaunchOutGameHelper(bool credits) : Credits(credits) {}

  void AfterExecute() override {
    TMainThreadServices &services = GetMainThreadServices();
    if (services.IsQuitAfterMap()) {
      services.RequestQuit();
    } else {
      services.LaunchFrontEnd();
    }
    DeleteAfterExecute();
  }

private:
  // Carried for the front end, which does not read it yet.
  [[maybe_unused]] bool Credits;
};

class TLaunchChapterHelper final : public TSynchronisationItem3D {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TLaunchChapterHelper)

  TLaunchChapterHelper(const TGUID &campaign, std::int32_t index, std::uint8_t option)
      : Campaign(campaign), Index(index), Option(option) {}

  void AfterExecute() override {
    TMainThreadServices &services = GetMainThreadServices();
    services.LaunchChapter(Campaign, Index, Option);
    services.SetPresence(kCampaignChapterPresence, Index + 1);
    DeleteAfterExecute();
  }

private:
  TGUID Campaign;
  std::int32_t Index;
  std::uint8_t Option;
};

class TReloadCurrentMapHelper final : public TSynchronisationItem3D {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TReloadCurrentMapHelper)

  void AfterExecute() override {
    GetMainThreadServices().ReloadCurrentMap();
    DeleteAfterExecute();
  }
};

class TReloadCheckpointHelper final : public TSynchronisationItem3D {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TReloadCheckpointHelper)

  void AfterExecute() override {
    GetMainThreadServices().LoadSavedGame(kCheckpointSaveName);
    DeleteAfterExecute();
  }
};

class TSynchroConnectionForceLeaveSession final : public TSynchronisationItem3D {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TSynchroConnectionForceLeaveSession)

  void AfterExecute() override {
    GetMainThreadServices().LeaveGameSession(kForcedLeaveSessionReason);
    DeleteAfterExecute();
  }
};

class TExecuteOrderIA final : public TSynchronisationItemIA {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TExecuteOrderIA)

  explicit TExecuteOrderIA(std::int32_t index) : Index(index) {}

  void AfterExecute() override {
    if (TWorld *world = TWorld::GetInstance()) {
      world->GetNeighbours().ExecuteOrderEntry(Index);
    }
    DeleteAfterExecute();
  }

private:
  std::int32_t Index;
};

class TReportBackResultToIAThreadSynchroItem final : public TSynchronisationItemIA {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TReportBackResultToIAThreadSynchroItem)

  TReportBackResultToIAThreadSynchroItem(TOperationCallback *target, std::int32_t result)
      : Target(target), Result(result) {}

  void AfterExecute() override {
    if (Target != nullptr) {
      Target->Execute(Result);
    }
    DeleteAfterExecute();
  }

private:
  TOperationCallback *Target;
  std::int32_t Result;
};

class TReportBackResultToIAThreadCallback final : public TOperationCallback {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TReportBackResultToIAThreadCallback)

  explicit TReportBackResultToIAThreadCallback(TOperationCallback *target) : Target(target) {}

  void Execute(std::int32_t result) override {
    if (Target != nullptr) {
      PostHandOverItem<TReportBackResultToIAThreadSynchroItem>(Target, result);
    }
    delete this;
  }

private:
  TOperationCallback *Target;
};

} // namespace

bool PostSaveProfile(TOperationCallback *callback) {
  if (TSynchronisationQueue::GetInstance() == nullptr) {
    delete callback;
    return false;
  }
  return NewSynchronisationItem<TSaveProfileHelper>(callback) != nullptr;
}

bool PostLaunchOutGame(bool credits) { return PostHandOverItem<TLaunchOutGameHelper>(credits); }

bool PostReloadCurrentMap() { return PostHandOverItem<TReloadCurrentMapHelper>(); }

bool PostReloadCheckpoint() { return PostHandOverItem<TReloadCheckpointHelper>(); }

bool PostLaunchChapter(const TGUID &campaign, std::int32_t index, std::uint8_t option) {
  return PostHandOverItem<TLaunchChapterHelper>(campaign, index, option);
}

bool PostForceLeaveSession() { return PostHandOverItem<TSynchroConnectionForceLeaveSession>(); }

bool PostExecuteOrder(std::int32_t index) { return PostHandOverItem<TExecuteOrderIA>(index); }

TOperationCallback *NewReportBackResultToIAThreadCallback(TOperationCallback *target) {
  return new TReportBackResultToIAThreadCallback(target);
}

} // namespace Qelvane::IA
