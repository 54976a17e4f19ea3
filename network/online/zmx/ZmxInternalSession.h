// One game session (lobby) as the client knows it: a lobby the local user created or joined, with
// its players, host, properties and relay connection, or a session seen in the last lobby search,
// of which only the player count and the properties are known.
#pragma once

#include "network/online/zmx/ZmxTypes.h"
#include "network/transport/NativeSocket.h"

#include "core/runtime/FastHashMap.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Qelvane::ZMX {

// A player of a session.
struct TZmxSessionPlayer {
  std::int32_t SessionPlayerId = -1;
  ZmxUserId UserId = kInvalidUserId;
};
using TZmxSessionPlayers = TFastHashMap<std::int32_t, TZmxSessionPlayer>;

// Where the local user stands in a joined session.
namespace ZmxLocalUserState {
enum Type : std::int32_t {
  Entered = 0,
  // Both mean that the local user is not in the session yet.
  Waiting = 1,
  Entering = 2,
};
}

class TZmxInternalSession {
public:
  // A joined session starts without players in the given local state; a session from a search
  // with its reported player count and the local state Entered.
  TZmxInternalSession(std::uint16_t playerCount, std::int32_t localState);
  // Closes the relay connection when one is left.
  ~TZmxInternalSession();
  TZmxInternalSession(const TZmxInternalSession &) = delete;
  TZmxInternalSession &operator=(const TZmxInternalSession &) = delete;

  // Adds the player unless its id is taken; for the local user the local player id becomes the
  // id even then. False (logged) when the player count did not change.
  bool AddUser(ZmxUserId user, std::int32_t sessionPlayerId, bool isSelf);
  // Removes the player; its user id is given back. False for an unknown player.
  bool RemoveUser(std::int32_t sessionPlayerId, ZmxUserId &user);
  bool HasPlayer(std::int32_t sessionPlayerId) const { return Players.Contains(sessionPlayerId); }
  // The player's user id; the invalid id for an unknown player.
  ZmxUserId GetUserId(std::int32_t sessionPlayerId) const;
  const TZmxSessionPlayers &GetPlayers() const { return Players; }

  std::uint16_t GetPlayerCount() const { return PlayerCount; }
  std::int32_t GetLocalState() const { return LocalState; }
  void SetLocalState(std::int32_t state) { LocalState = state; }
  // True while the local user is not in the session yet.
  bool IsLocalUserWaiting() const {
    return LocalState == ZmxLocalUserState::Waiting || LocalState == ZmxLocalUserState::Entering;
  }
  std::int32_t GetLocalSessionPlayerId() const { return LocalSessionPlayerId; }
  std::int32_t GetHostSessionPlayerId() const { return HostSessionPlayerId; }
  void SetHostSessionPlayerId(std::int32_t id) { HostSessionPlayerId = id; }

  // The property's value; null when unset.
  const std::string *FindProperty(std::uint32_t key) const;
  // Stores the value, replacing an older one.
  void SetProperty(std::uint32_t key, const std::string &value);

  // The relay server and the connection to it.
  std::int32_t RelayOperation = -1;
  std::uint32_t RelayAddress = 0;
  std::uint16_t RelayPort = 0;
  // The length of a relay frame whose body has not fully arrived (0: none).
  std::uint16_t RelayPendingLength = 0;
  std::unique_ptr<Network::TNativeSocket> RelayConnection;
  // The performance-counter time of the last send on the relay connection.
  std::uint64_t LastRelaySend = 0;
  // Set while the session is being destroyed.
  bool Closing = false;

  // Closes and forgets the relay connection.
  void CloseRelayConnection();
  // True with an open relay connection.
  bool IsConnectedToRelay() const;

private:
  TFastHashMap<std::uint32_t, std::string> Properties;
  TZmxSessionPlayers Players;
  std::uint16_t PlayerCount;
  std::int32_t LocalState;
  std::int32_t LocalSessionPlayerId = -1;
  std::int32_t HostSessionPlayerId = -1;
};

} // namespace Qelvane::ZMX
