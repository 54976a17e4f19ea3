// The parts of the online client that the stub owns and drives but that live in their own modules:
// the user connection manager (the transports between players and reliable peer packets), the
// friend manager, and the handlers of the service's lobby, search, statistics and user-id
// messages. The stub holds each through the interface below, made by the factories of its
// environment; a part not made is simply absent, and the stub's own work goes on without it.
#pragma once

#include "network/online/zmx/ZmxTypes.h"

#include <cstdint>
#include <memory>

namespace Qelvane::Network {
class TNativeSocket;
class TNetworkPacket;
struct TFriendServerAddress;
struct TInvitation;
struct TLobbyInfo;
struct TSessionCreated;
struct TUserIdAndName;
struct ZmxSystemMessage;
} // namespace Qelvane::Network

namespace Qelvane::ZMX {

class IUserConnectionInfo;
class TZmxUser;
struct TDirectTCPInfoSection;
struct TStunInfoSection;
struct TSteamInfoSection;

class IZmxUserConnectionManager {
public:
  virtual ~IZmxUserConnectionManager() = default;

  // The connection state of that transport for a new remote user (null: the transport has none).
  virtual std::unique_ptr<IUserConnectionInfo> CreateConnectionInfo(ConnectionType type) = 0;
  // A remote user appeared or is about to be destroyed.
  virtual void OnUserAdded(TZmxUser &user) = 0;
  virtual void OnUserRemoved(TZmxUser &user) = 0;
  // Sends a packet (channel and payload) to a player of the session, or to every other one for
  // the broadcast id; false when it was not taken.
  virtual bool SendPacket(ZmxUserId user, std::uint32_t sessionId, std::uint8_t channel,
                          const std::uint8_t *payload, std::uint16_t length,
                          std::uint32_t flags) = 0;
  // Sends the packet on the session's relay connection; false without an open one.
  virtual bool SendPacketToRelayServer(std::uint32_t sessionId,
                                       const Network::TNetworkPacket &packet) = 0;
  // Whether the player reaches the session through its relay server.
  virtual void SetUserConnectedToRelay(ZmxUserId user, std::uint32_t sessionId, bool viaRelay) = 0;
  // Launches the connection to the session's relay server: the operation's id, or -1.
  virtual std::int32_t LaunchRelayConnection(std::uint32_t sessionId, std::uint32_t address,
                                             std::uint16_t port, double timeOutMilliseconds) = 0;
  // The session's new relay connection is up: the relay transport starts reading it.
  virtual void OnRelayConnected(std::uint32_t sessionId, Network::TNativeSocket &connection) = 0;
  // Another player's connection information, for the transport it belongs to.
  virtual void OnConnectionInfoReceived(const TDirectTCPInfoSection &section) = 0;
  virtual void OnConnectionInfoReceived(const TStunInfoSection &section) = 0;
  virtual void OnConnectionInfoReceived(const TSteamInfoSection &section) = 0;
  // The periodic work while connected.
  virtual void Update() = 0;
  // Closes every transport and drops every packet; called once, when the stub shuts down.
  virtual void Shutdown() = 0;
};

class IZmxFriendManager {
public:
  virtual ~IZmxFriendManager() = default;

  // The periodic work while connected.
  virtual void Update() = 0;
  // Leaves the friend server (the service connection is gone).
  virtual void Disconnect() = 0;
  // Forgets when the friend server was last tried, so that the next step tries at once.
  virtual void ClearLastConnectionAttemptTime() = 0;
  // The service's answer to a friend-server address request.
  virtual void OnFriendServerAddress(const Network::TFriendServerAddress &address) = 0;
  // Closes the friend server connection for good; called once, when the stub shuts down.
  virtual void Shutdown() = 0;
};

// The service's messages about lobbies, lobby searches, statistics and user ids, decoded by the
// stub's dispatcher.
class IZmxServiceMessageHandler {
public:
  virtual ~IZmxServiceMessageHandler() = default;

  // Lobby created ('d') and lobby entered ('a') system messages.
  virtual void OnLobbyCreated(const Network::ZmxSystemMessage &message) = 0;
  virtual void OnLobbyEntered(const Network::ZmxSystemMessage &message) = 0;
  // A packet of the lobby message channel (its payload).
  virtual void OnLobbyMessage(const std::uint8_t *payload, std::uint16_t length) = 0;
  virtual void OnLobbyInfo(const Network::TLobbyInfo &info) = 0;
  virtual void OnInvitation(const Network::TInvitation &invitation) = 0;
  virtual void OnAutomatchSessionCreated(const Network::TSessionCreated &created) = 0;
  // A packet of the browsing channel; false when no lobby search exists to take it.
  virtual bool OnBrowsingMessage(const std::uint8_t *payload, std::uint16_t length) = 0;
  // A packet of a statistics channel (0x31 to 0x34).
  virtual void OnStatisticsMessage(std::uint8_t channel, const std::uint8_t *payload,
                                   std::uint16_t length) = 0;
  virtual void OnUserIdAndName(const Network::TUserIdAndName &record) = 0;
  // Asks the user's rank in the leaderboard.
  virtual void AskUserLeaderboardRank(ZmxUserId user, const char *leaderboard) = 0;
  // Drops a running lobby search and forgets the sessions it found.
  virtual void DropLobbySearch() = 0;
};

} // namespace Qelvane::ZMX
