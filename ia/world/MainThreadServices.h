// The main thread's services that the simulation's requests reach through hand-over items: the
// player profile, the map launcher, the campaign list, the online presence, the network session
// and the application's quit request. The application registers its implementation once; until
// then (and in tools without a front end) the defaults answer as a program without those
// services would: nothing to launch, no campaign, a profile that cannot be saved.
#pragma once

#include "core/runtime/GUID.h"

#include <cstdint>

namespace Qelvane {
class TOperationCallback;
}

namespace Qelvane::IA {

// What the map launcher knows of the running map.
struct TLaunchInfo {
  // The launch type of a campaign map.
  static constexpr std::int32_t kCampaignLaunch = 1;

  TGUID Campaign;
  std::int32_t LaunchType = 0;
  // 0-based index of the running chapter.
  std::int32_t ChapterIndex = 0;
  // Passed on, unread, to the launch of the next chapter.
  std::uint8_t Option = 0;
};

class TMainThreadServices {
public:
  virtual ~TMainThreadServices() = default;

  // --- Player profile ---
  // The profile takes the game's figures and tells its listeners.
  virtual void RefreshProfileFromGame() {}
  // Saves the profile and calls the callback when done; a profile that cannot be saved now calls
  // it at once with 1.
  virtual void SaveProfile(TOperationCallback *callback);

  // --- Map launcher ---
  // Copies the current launch information.
  virtual TLaunchInfo GetLaunchInfo() const { return TLaunchInfo(); }
  virtual void LaunchFrontEnd() {}
  virtual void ReloadCurrentMap() {}
  // Loads the saved game of the name (the checkpoint is "autosave").
  virtual void LoadSavedGame(const char *name) { (void)name; }
  virtual void LaunchChapter(const TGUID &campaign, std::int32_t index, std::uint8_t option) {
    (void)campaign, (void)index, (void)option;
  }

  // --- Campaign list ---
  // Whether the campaign has a chapter at the 0-based index.
  virtual bool HasChapter(const TGUID &campaign, std::int32_t index) const {
    (void)campaign, (void)index;
    return false;
  }

  // --- Presence, network session, application ---
  virtual void SetPresence(std::int32_t state, std::int32_t detail) { (void)state, (void)detail; }
  // The network engine leaves the game session with the reason code (the running engine's by
  // default, when there is one).
  virtual void LeaveGameSession(std::int32_t reason);
  // Whether the program was started to quit after its map ("quitaftermap" with a map given).
  virtual bool IsQuitAfterMap() const { return false; }
  // Raises the application's quit request.
  virtual void RequestQuit() {}
};

// The registered services; never null (the defaults when none was registered).
TMainThreadServices &GetMainThreadServices();
// Registers the services (not owned; null: back to the defaults).
void SetMainThreadServices(TMainThreadServices *services);

} // namespace Qelvane::IA
