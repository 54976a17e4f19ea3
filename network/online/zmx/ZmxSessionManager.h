// The stub's game sessions: the lobbies the local user created or joined, with their players,
// host, properties and relay connections, and the sessions the last lobby search reported. Lobby
// messages and search replies change it; game packets to and from other players are checked
// against it. Every player added or removed here is added to or removed from the user manager.
#pragma once

#include "network/online/zmx/ZmxInternalSession.h"

#include "core/runtime/FastHashMap.h"
#include "core/runtime/Vector.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Qelvane::ZMX {

class IPrivateStub;
class TZmxUserManager;

class TZmxSessionManager {
public:
  // The time the connection to a session's relay server may take.
  static constexpr double kRelayConnectTimeOutMilliseconds = 30000.0;

  TZmxSessionManager(TZmxUserManager &users, IPrivateStub &stub);
  // Destroys every session (their players leave the user manager).
  ~TZmxSessionManager();
  TZmxSessionManager(const TZmxSessionManager &) = delete;
  TZmxSessionManager &operator=(const TZmxSessionManager &) = delete;

  // Holds a new joined session in that local state; false when it is held already.
  bool AddSession(std::uint32_t sessionId, std::int32_t localState);
  // Holds a session a search reported; false when it is held among those already.
  bool AddRefreshedSession(std::uint32_t sessionId, std::uint16_t playerCount);
  // Destroys a joined session: its players leave the user manager, its relay connection attempt is
  // killed and its relay connection closed. False when unknown.
  bool RemoveSession(std::uint32_t sessionId);
  // Destroys every session a search reported.
  void ClearRefreshedSessions();
  // Destroys every joined and every reported session.
  void Clear();
  // Appends the id of every joined session.
  void CollectSessionIds(evector<std::uint32_t> &ids) const;
  // The joined session, or null.
  TZmxInternalSession *FindSession(std::uint32_t sessionId) const;

  // Records the host; true when the local user is the host now. False (logged) for an unknown
  // session.
  bool ChangeSessionOwner(std::uint32_t sessionId, std::int32_t sessionPlayerId);
  // Records the local user's state in the session (logged when the session is unknown).
  void SetLocalUserCurrentState(std::uint32_t sessionId, std::int32_t state);
  // The local user's state in the session; -1 when unknown.
  std::int32_t GetLocalUserCurrentState(std::uint32_t sessionId) const;
  // The local user's id in the session; -1 when unknown.
  std::int32_t GetLocalSessionPlayerId(std::uint32_t sessionId) const;
  // The player count of a joined, else of a reported session; 0 (logged) when unknown.
  std::uint16_t GetNbPlayers(std::uint32_t sessionId) const;
  // The property of a joined, else of a reported session; empty when the session (logged) or the
  // key is unknown.
  void GetProperty(std::uint32_t sessionId, std::uint32_t key, std::string &value) const;
  // Stores the property in a joined, else in a reported session; false (logged) when unknown.
  bool ChangeProperty(std::uint32_t sessionId, std::uint32_t key, const std::string &value);
  bool HasPlayer(std::uint32_t sessionId, std::int32_t sessionPlayerId) const;
  // The player's user id; the invalid id when the session or the player is unknown.
  ZmxUserId GetUserId(std::uint32_t sessionId, std::int32_t sessionPlayerId) const;
  // The players of a joined session, or null.
  const TZmxSessionPlayers *GetPlayers(std::uint32_t sessionId) const;
  // True when the session has an open relay connection.
  bool IsConnectedToRelay(std::uint32_t sessionId) const;

  // Records the session's relay server (nothing for an unknown session), then connects to it.
  void SetRelayServer(std::uint32_t sessionId, std::uint32_t address, std::uint16_t port);
  // Starts the connection to a held session's relay server once its address and port are known.
  void ConnectToRelayIFN(std::uint32_t sessionId);
  // The end of a relay connection attempt: on success the connection replaces the session's
  // earlier one and true is answered; otherwise, or for a session left meanwhile, the connection
  // is closed and dropped.
  bool OnConnectToRelayServerResult(std::uint32_t sessionId,
                                    std::unique_ptr<Network::TNativeSocket> connection,
                                    std::int32_t result);
  // A player's route changed: tells the connection manager whether it goes through the relay.
  void OnPlayerRouteChanged(std::uint32_t sessionId, std::int32_t sessionPlayerId, bool viaRelay);

  // Adds a player to a joined session and to the user manager (and, for another player, tells the
  // connection manager whether it comes through the relay); false when either add failed or the
  // session is unknown (logged).
  bool AddNewUser(std::uint32_t sessionId, ZmxUserId user, std::int32_t sessionPlayerId,
                  bool isSelf, bool viaRelay);
  // Removes a player from the session and from the user manager; true only when both happened.
  bool RemoveUser(std::uint32_t sessionId, std::int32_t sessionPlayerId);

private:
  using TSessionMap = TFastHashMap<std::uint32_t, std::unique_ptr<TZmxInternalSession>>;

  // The joined session, else the reported one, or null.
  TZmxInternalSession *FindAnySession(std::uint32_t sessionId) const;
  // Marks the session closing, ends its relay work and destroys it.
  void DestroySession(std::unique_ptr<TZmxInternalSession> session);

  TZmxUserManager &Users;
  IPrivateStub &Stub;
  TSessionMap Sessions;
  TSessionMap RefreshedSessions;
};

} // namespace Qelvane::ZMX
