// What the match-making service knows of the session this machine plays in: whether there is
// one, its player slots with their attributes, the local player, the host, the session id and
// options, and whether the session is live (packets flow). The command manager reads it once,
// when a battle starts, to learn who plays; the profile event manager next to it hears when a
// battle starts and ends and tells whether an invitation elsewhere was accepted meanwhile.
#pragma once

#include "core/platform/Mutex.h"
#include "core/runtime/Vector.h"

#include <cstdint>
#include <map>

namespace Qelvane::Network {

// The attribute of a player slot that takes no part in the turn digests (a spectator).
inline constexpr std::int32_t kSpectatorAttribute = 31;
// Player slots of a session.
inline constexpr std::uint32_t kMaximumSessionPlayers = 8;
// The session option the command manager keeps for the save service.
inline constexpr std::int32_t kSessionSaveOption = 103;

struct TMatchMakingEntry {
  std::uint32_t Attributes = 0;
  bool HasAttribute(std::int32_t attribute) const { return (Attributes >> attribute & 1u) != 0; }
};

class TMatchMakingCache {
public:
  // The cache of the process; null before the network layer made one.
  static TMatchMakingCache *GetInstance();
  // Installs (or with null removes) the cache; the caller keeps ownership.
  static void SetInstance(TMatchMakingCache *cache);

  // Held while any field below is read or written.
  Platform::Mutex &GetLock() { return Lock; }

  bool HasSession = false;
  evector<TMatchMakingEntry> Entries;
  std::int32_t LocalPlayer = 0;
  bool Host = true;
  std::int32_t SessionId = -1;
  bool Live = false;
  std::map<std::int32_t, std::int32_t> Options;

  // An option's value; 0 when unset.
  std::int32_t GetOption(std::int32_t option) const {
    const auto found = Options.find(option);
    return found != Options.end() ? found->second : 0;
  }

private:
  Platform::Mutex Lock;
};

// The profile's view of the game: state 2 while a battle's command manager lives, 3 once it ended
// or left; an invitation accepted elsewhere makes the battle leave.
class TProfileEventManager {
public:
  // Battle states told by the command manager.
  static constexpr std::int32_t kStateInBattle = 2;
  static constexpr std::int32_t kStateLeftBattle = 3;

  static TProfileEventManager *GetInstance();
  static void SetInstance(TProfileEventManager *manager);

  void SetState(std::int32_t state) { State = state; }
  std::int32_t GetState() const { return State; }
  bool IsInvitationAccepted() const { return InvitationAccepted; }
  void SetInvitationAccepted(bool accepted) { InvitationAccepted = accepted; }

private:
  std::int32_t State = 0;
  bool InvitationAccepted = false;
};

} // namespace Qelvane::Network
