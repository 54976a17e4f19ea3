#include "ia/world/SaveAndLaunchRequests.h"

#include "core/runtime/QelString.h"
#include "ia/world/MainThreadServices.h"
#include "ia/world/PreventQuitMapCallback.h"
#include "ia/world/SaveAccounting.h"
#include "ia/world/World.h"
#include "ia/world/WorldHandOverItems.h"

#include <algorithm>

namespace Qelvane::IA {

TSaveAndLaunchRequests::~TSaveAndLaunchRequests() {
  for (const TPendingAutoSave &pending : Pending) {
    delete pending.Callback;
  }
}

bool TSaveAndLaunchRequests::SaveInProgress() const { return TSaveAccounting::GetInFlight() != 0; }

void TSaveAndLaunchRequests::SaveProfile() {
  if (ForcedLeave) {
    return;
  }
  TSaveAccounting::BeginSave();
  PostSaveProfile(new TPreventQuitMapCallback(NewSaveHelperCallback()));
}

void TSaveAndLaunchRequests::AutoSave(TAutoSaveCallback *callback) {
  if (LeavingMap || ForcedLeave) {
    if (callback != nullptr) {
      callback->on_save_finished();
      delete callback;
    }
    return;
  }
  const std::int32_t ordinal = TSaveAccounting::BeginOrderedSave();
  if (callback != nullptr) {
    auto place = std::upper_bound(
        Pending.begin(), Pending.end(), ordinal,
        [](std::int32_t value, const TPendingAutoSave &entry) { return value < entry.Ordinal; });
    Pending.Insert(place, TPendingAutoSave{ordinal, callback});
  }
  auto *saveCallback = new TPreventQuitMapCallback(NewSaveHelperCallback());
  if (TWorld *world = TWorld::GetInstance()) {
    world->SaveGame(saveCallback, TQelString<char>(kAutoSaveName), 0);
  } else {
    delete saveCallback;
  }
}

void TSaveAndLaunchRequests::LaunchOutGame() { LeaveForFrontEnd(false); }

void TSaveAndLaunchRequests::LaunchCredits() { LeaveForFrontEnd(true); }

void TSaveAndLaunchRequests::ReloadCurrentMap() {
  LeavingMap = true;
  PostReloadCurrentMap();
}

void TSaveAndLaunchRequests::ReloadCheckpoint() {
  LeavingMap = true;
  PostReloadCheckpoint();
}

void TSaveAndLaunchRequests::LaunchChapter(std::int32_t chapter) {
  LaunchCampaignChapter(chapter - 1);
}

void TSaveAndLaunchRequests::LaunchNextChapter() {
  const TLaunchInfo info = GetMainThreadServices().GetLaunchInfo();
  if (info.LaunchType != TLaunchInfo::kCampaignLaunch) {
    return;
  }
  if (!LaunchCampaignChapter(info.ChapterIndex + 1)) {
    LaunchOutGame();
  }
}

void TSaveAndLaunchRequests::DeliverFinishedSaves() {
  const std::int32_t completed = TSaveAccounting::GetCompleted();
  while (!Pending.empty() && Pending.front().Ordinal <= completed) {
    TAutoSaveCallback *callback = Pending.front().Callback;
    Pending.EraseAt(0);
    callback->on_save_finished();
    delete callback;
  }
}

evector<std::int32_t> TSaveAndLaunchRequests::GetPendingOrdinals() const {
  evector<std::int32_t> ordinals;
  for (const TPendingAutoSave &pending : Pending) {
    ordinals.push_back(pending.Ordinal);
  }
  return ordinals;
}

bool TSaveAndLaunchRequests::LaunchCampaignChapter(std::int32_t index) {
  TMainThreadServices &services = GetMainThreadServices();
  const TLaunchInfo info = services.GetLaunchInfo();
  if (info.LaunchType != TLaunchInfo::kCampaignLaunch || index < 0 ||
      !services.HasChapter(info.Campaign, index)) {
    return false;
  }
  LeavingMap = true;
  PostLaunchChapter(info.Campaign, index, info.Option);
  return true;
}

void TSaveAndLaunchRequests::LeaveForFrontEnd(bool credits) {
  LeavingMap = true;
  PostLaunchOutGame(credits);
}

} // namespace Qelvane::IA
