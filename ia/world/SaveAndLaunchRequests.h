// The player command manager's save, reload and launch requests: what the scripts ask of the
// battle beyond its commands. Saving starts on the simulation thread; whatever touches the
// profile, the map launcher or the session goes to the main thread as hand-over items. Automatic
// saves report back to their script callbacks in the order in which saves complete, through the
// process-wide save accounting.
#pragma once

#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

// A script's callback of an automatic save.
class TAutoSaveCallback {
public:
  virtual ~TAutoSaveCallback() = default;
  // The automatic save (or the leave that made it pointless) is over.
  virtual void on_save_finished() = 0;
};

class TSaveAndLaunchRequests {
public:
  // The name automatic saves are written under.
  static constexpr const char *kAutoSaveName = "autosave";

  TSaveAndLaunchRequests() = default;
  TSaveAndLaunchRequests(const TSaveAndLaunchRequests &) = delete;
  TSaveAndLaunchRequests &operator=(const TSaveAndLaunchRequests &) = delete;
  // Deletes the callbacks still waiting (their saves may still complete; nobody hears of it).
  ~TSaveAndLaunchRequests();

  // Whether any save of the process is in flight.
  bool SaveInProgress() const;
  // Unless the battle is being abandoned: one save in flight, and the profile is refreshed and
  // saved on the main thread.
  void SaveProfile();
  // Takes the callback. While leaving the map (or abandoning the battle) it is told at once and
  // deleted; otherwise it waits for its save, started now under "autosave", to complete.
  void AutoSave(TAutoSaveCallback *callback);
  // Leaves the map (for the front end, with or without credits; to reload it; to reload the
  // checkpoint).
  void LaunchOutGame();
  void LaunchCredits();
  void ReloadCurrentMap();
  void ReloadCheckpoint();
  // In a campaign, leaves for the chapter counted from 1 when the campaign has it; otherwise
  // nothing happens.
  void LaunchChapter(std::int32_t chapter);
  // The chapter after the running one; after the last, leaves for the front end.
  void LaunchNextChapter();

  // Tells and deletes, in order, every waiting callback whose save has completed.
  void DeliverFinishedSaves();
  // The ordinals still waiting, smallest first.
  evector<std::int32_t> GetPendingOrdinals() const;

  // Set by every leave, reload and launch, until Reset.
  bool IsLeavingMap() const { return LeavingMap; }
  // The command manager abandons the battle: no further saves.
  void SetForcedLeave(bool forced) { ForcedLeave = forced; }
  bool IsForcedLeave() const { return ForcedLeave; }
  // Clears the leaving flag (the manager's reset).
  void Reset() { LeavingMap = false; }

private:
  struct TPendingAutoSave {
    std::int32_t Ordinal;
    TAutoSaveCallback *Callback;
  };
  // Leaves the map for a chapter of the launch information's campaign, when it has one.
  bool LaunchCampaignChapter(std::int32_t index);
  void LeaveForFrontEnd(bool credits);

  evector<TPendingAutoSave> Pending;
  bool LeavingMap = false;
  bool ForcedLeave = false;
};

} // namespace Qelvane::IA
