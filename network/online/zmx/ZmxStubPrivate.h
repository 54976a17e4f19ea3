// The online stub: the client's single point of contact with the online service. It owns the
// service connection and every manager of the online client, runs them all from one periodic step
// on the network thread, logs the player in through the connect operation, reads the service's
// frames and dispatches them by channel, keeps the connection alive, and reports everything to its
// one listener, the network engine's adapter. There is no lock: the network thread does it all.
#pragma once

#include "network/online/zmx/PrivateStub.h"
#include "network/online/zmx/ZmxStubEnvironment.h"

#include "core/platform/NetworkSockets.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Qelvane {
class TCriticalSection;
}

namespace Qelvane::Network {
class IMonotonicClock;
}

namespace Qelvane::ZMX {

class IZmxServiceMessageHandler;
class TZmxSessionManager;
class TZmxUserManager;

class TZmxStubPrivate final : public IPrivateStub {
public:
  // The time a login may take.
  static constexpr double kConnectTimeOutMilliseconds = 15000.0;
  // Silence on the service connection after which a keep-alive goes out.
  static constexpr double kKeepAliveMilliseconds = 30000.0;
  // Room of the stored login name, its terminating zero included.
  static constexpr std::uint32_t kLoginNameSize = 32;

  // Connect's answers besides the operation results (0 when the attempt started).
  enum : std::int32_t {
    kConnectStarted = 0,
    kConnectInvalidLogin = 7,
    kConnectAlreadyConnected = 8,
    kConnectFailed = 14,
  };

  // Installs libevent's log and fatal-error callbacks; Initialize makes the rest.
  TZmxStubPrivate(IZmxStubListener *listener, std::int32_t gameId, std::uint32_t tickBudgetMs,
                  TZmxStubEnvironment environment);
  // Shuts down when that was not done.
  ~TZmxStubPrivate() override;
  TZmxStubPrivate(const TZmxStubPrivate &) = delete;
  TZmxStubPrivate &operator=(const TZmxStubPrivate &) = delete;

  bool Initialize() override;
  void Shutdown() override;
  IZmxStubListener *GetListener() override { return Listener; }

  // Starts a login with the settings' service and STUN server: 0 when the attempt started, 8 when
  // connected already, 7 for a login that is not 4 to 31 characters, 14 when the attempt cannot
  // start.
  std::int32_t Connect(const char *login, const char *password);
  // The periodic step: time-outs, reaping, the sockets for at most the tick budget, and while
  // connected the peers, the friend server and the keep-alive; sleeps out the budget.
  void Update();
  // Sends the keep-alive when nothing was sent for more than 30 s.
  void KeepAlive();
  // Reads and dispatches every whole frame waiting on the service connection; nothing for another
  // descriptor. A broken frame disconnects.
  void OnEventOccuredOnSocket(Platform::SocketHandle descriptor);
  // Acts on one packet received from the service (its channel and payload).
  void DispatchServicePacket(std::uint8_t channel, const std::uint8_t *payload,
                             std::uint16_t length);

  void OnConnectResult(std::int32_t code, Network::TBufferEventSocket *socket, ZmxUserId user,
                       std::int32_t detail) override;
  bool SendInitConnectionPacket(Network::IStreamInterface &socket, std::uint32_t command,
                                const void *body, std::uint16_t length) override;
  bool ReceiveInitConnectionPacket(Network::IStreamInterface &socket, std::uint16_t &pendingLength,
                                   bool &hasPacket, std::uint8_t &channel,
                                   const std::uint8_t *&payload, std::uint16_t &length) override;
  void DisconnectFromZmxIFP(std::int32_t reason) override;
  void LeaveLobby(std::uint32_t sessionId, std::int32_t reason) override;
  void SetTrafficLoggerValue(const TZmxUser &user) override;
  void OnConnectToRelayServerResult(std::uint32_t sessionId,
                                    std::unique_ptr<Network::TNativeSocket> connection,
                                    std::int32_t result) override;
  bool SendSystemCommand(std::uint32_t requestId) override;
  void OnLoginLostRequest(std::int32_t result) override;
  void OnPasswordLostRequest(std::int32_t result) override;
  void OnPasswordChangeWithValidationRequest(std::int32_t result) override;
  void OnPasswordChangeStandardRequest(std::int32_t result) override;

  Network::TOperationWithTimeOutManager *GetOperationManager() override;
  ZmxCallbackHelper *GetCallbackHelper() override;
  IZmxUserConnectionManager *GetUserConnectionManager() override;
  IZmxFriendManager *GetFriendManager() override;
  TZmxInternalNetworkTrafficLogger *GetTrafficLogger() override;
  Network::TSocketInterfaceManagerForLibEvent *GetSocketManager() override;
  TZmxThreadList *GetThreadList() override;
  TPacketHelperBaseZMX *GetPacketHelper() override;
  const ZmxUserId *GetOwnUserId() override { return &OwnUserId; }
  const char *GetLoginName() override { return LoginName; }
  const std::string &GetStunServer() override { return StunServer; }
  Network::TBufferEventSocket *GetSocket() override { return ServiceSocket.get(); }
  bool IsServiceSocket(const Network::ISocketInterface *socket) override;
  bool IsConnected() override { return Status == ZmxConnectionStatus::Connected; }
  bool SendPacketToUser(ZmxUserId user, std::uint32_t sessionId,
                        const Network::TNetworkPacket &packet, std::uint32_t flags) override;
  bool SendPacketTo(std::uint32_t sessionId, std::int32_t target,
                    const Network::TNetworkPacket &packet, std::uint32_t flags) override;
  bool SendSteamConnectionInfo(const TSteamInfoSection &info) override;
  bool SendDirectTCPConnectionInfo(const TDirectTCPInfoSection &info) override;
  bool SendStunConnectionInfo(const TStunInfoSection &info) override;
  bool ReceivePacketFromUserSocket(ZmxUserId user, std::uint32_t sessionId,
                                   const Network::TNetworkPacket &packet) override;
  void OnRelayWaitList(const TZmxRelayWaitList &waitList) override;
  void OnRelayControlMessage(std::uint32_t sessionId) override;
  void OnRelayEvent() override;

  // Adds a player to a session (see TZmxSessionManager::AddNewUser); for another player the
  // answer is false while the local user has not entered the session.
  bool InternalAddPlayer(std::uint32_t sessionId, ZmxUserId user, std::int32_t sessionPlayerId,
                         bool isSelf, bool viaRelay);
  // Removes a player from a session; false while the local user has not entered the session.
  bool InternalRemovePlayer(std::uint32_t sessionId, std::int32_t sessionPlayerId);
  // Sends the packet on a held session's relay connection; false (logged) for a session left.
  bool SendGameResult(std::uint32_t sessionId, const Network::TNetworkPacket &packet);
  // Sends a one-byte relay control command on the session's relay connection.
  bool SendRelayControl(std::uint32_t sessionId, std::uint8_t value);
  // The session's player count; 0 while not connected.
  std::uint16_t GetNbPlayers(std::uint32_t sessionId);
  // A user's round trip and loss (see TZmxUserManager::GetUserNetStats).
  bool GetUserNetStats(ZmxUserId user, std::uint32_t &roundTripMilliseconds, float &lossPercent);

  ZmxConnectionStatus::Type GetConnectionStatus() const { return Status; }
  std::int32_t GetGameId() const { return GameId; }
  std::uint32_t GetTickBudget() const { return TickBudgetMs; }
  TZmxSessionManager *GetSessionManager() { return SessionManager.get(); }
  TZmxUserManager *GetUserManager() { return UserManager.get(); }
  IZmxServiceMessageHandler *GetServiceMessageHandler() { return MessageHandler.get(); }
  const Network::IMonotonicClock &GetClock() const { return Clock; }
  std::uint16_t GetPendingFrameLength() const { return PendingFrameLength; }
  // The account request running (-1: none); the adapter records the one it launched.
  std::int32_t GetPendingAccountRequest() const { return PendingAccountRequest; }
  void SetPendingAccountRequest(std::int32_t operationId) { PendingAccountRequest = operationId; }

  // The process-wide lock around calls into the store client's library.
  static TCriticalSection &GetSteamworksLock();

private:
  void SetConnectionStatus(ZmxConnectionStatus::Type status);
  // Closes and deletes the service connection.
  void CloseServiceSocket();
  // Packs a connection information section and sends it when connected.
  template <class TSection, class TPacker>
  bool SendConnectionInfo(const TSection &section, TPacker pack);
  void DispatchSystemMessage(const std::uint8_t *payload, std::uint16_t length);
  void DispatchConnectionInfo(const std::uint8_t *payload, std::uint16_t length);

  IZmxStubListener *Listener;
  std::int32_t GameId;
  std::uint32_t TickBudgetMs;
  TZmxStubEnvironment Environment;
  const Network::IMonotonicClock &Clock;
  ZmxConnectionStatus::Type Status = ZmxConnectionStatus::Disconnected;
  ZmxUserId OwnUserId = kInvalidUserId;
  char LoginName[kLoginNameSize] = {};
  std::int32_t PendingAccountRequest = -1;
  std::string StunServer;
  std::uint16_t PendingFrameLength = 0;
  bool Initialized = false;

  std::unique_ptr<Network::TOperationWithTimeOutManager> OperationManager;
  std::unique_ptr<ZmxCallbackHelper> CallbackHelper;
  std::unique_ptr<TPacketHelperBaseZMX> PacketHelper;
  std::unique_ptr<TZmxUserManager> UserManager;
  std::unique_ptr<TZmxSessionManager> SessionManager;
  std::unique_ptr<IZmxFriendManager> FriendManager;
  std::unique_ptr<IZmxUserConnectionManager> UserConnectionManager;
  std::unique_ptr<IZmxServiceMessageHandler> MessageHandler;
  std::unique_ptr<TZmxInternalNetworkTrafficLogger> TrafficLogger;
  std::unique_ptr<Network::TSocketInterfaceManagerForLibEvent> SocketManager;
  std::unique_ptr<TZmxThreadList> ThreadList;
  std::unique_ptr<Network::TBufferEventSocket> ServiceSocket;
};

} // namespace Qelvane::ZMX
