// The online stub as the rest of the online client sees it: the operations, transports, managers
// and caches reach the stub's state, its managers and its sends through this interface only, so
// that none of them depends on the stub's class.
#pragma once

#include "network/online/zmx/ZmxStubListener.h"
#include "network/online/zmx/ZmxTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Qelvane::Network {
class ISocketInterface;
class IStreamInterface;
class TBufferEventSocket;
class TNativeSocket;
class TNetworkPacket;
class TOperationWithTimeOutManager;
class TSocketInterfaceManagerForLibEvent;
} // namespace Qelvane::Network

namespace Qelvane::ZMX {

class IZmxFriendManager;
class IZmxUserConnectionManager;
class TPacketHelperBaseZMX;
class TZmxInternalNetworkTrafficLogger;
class TZmxThreadList;
class TZmxUser;
class ZmxCallbackHelper;
struct TDirectTCPInfoSection;
struct TStunInfoSection;
struct TSteamInfoSection;

class IPrivateStub {
public:
  virtual ~IPrivateStub() = default;

  // Makes the stub's managers; false when the socket manager has no event base.
  virtual bool Initialize() = 0;
  // Ends every connection and operation and destroys the managers.
  virtual void Shutdown() = 0;
  virtual IZmxStubListener *GetListener() = 0;
  // The end of a connect attempt (called once by the connect operation): 0 with the logged-in
  // socket (ownership passes) and the local user's id, or 14 without either and the reason.
  virtual void OnConnectResult(std::int32_t code, Network::TBufferEventSocket *socket,
                               ZmxUserId user, std::int32_t detail) = 0;
  // Sends a login handshake command and its body on the init-connection channel; true when the
  // packet was queued.
  virtual bool SendInitConnectionPacket(Network::IStreamInterface &socket, std::uint32_t command,
                                        const void *body, std::uint16_t length) = 0;
  // Reads at most one frame during the login handshake: false (logged) when reading failed; true
  // otherwise, with hasPacket telling whether a whole frame came, and then its channel and payload
  // (valid until the next read).
  virtual bool ReceiveInitConnectionPacket(Network::IStreamInterface &socket,
                                           std::uint16_t &pendingLength, bool &hasPacket,
                                           std::uint8_t &channel, const std::uint8_t *&payload,
                                           std::uint16_t &length) = 0;
  // Leaves every session, closes the service connection, kills every operation and reports the
  // disconnection with the reason.
  virtual void DisconnectFromZmxIFP(std::int32_t reason) = 0;
  // Leaves a lobby for the reason (reported unless the whole client was disconnected).
  virtual void LeaveLobby(std::uint32_t sessionId, std::int32_t reason) = 0;
  // A user leaves the client's table.
  virtual void SetTrafficLoggerValue(const TZmxUser &user) = 0;
  // The end of a relay connection attempt (ownership of the connection passes).
  virtual void OnConnectToRelayServerResult(std::uint32_t sessionId,
                                            std::unique_ptr<Network::TNativeSocket> connection,
                                            std::int32_t result) = 0;
  // Asks the service for the friend server's address; a failed send disconnects.
  virtual bool SendSystemCommand(std::uint32_t requestId) = 0;
  // The ends of the account requests: the pending request is cleared and the listener told.
  virtual void OnLoginLostRequest(std::int32_t result) = 0;
  virtual void OnPasswordLostRequest(std::int32_t result) = 0;
  virtual void OnPasswordChangeWithValidationRequest(std::int32_t result) = 0;
  virtual void OnPasswordChangeStandardRequest(std::int32_t result) = 0;

  virtual Network::TOperationWithTimeOutManager *GetOperationManager() = 0;
  virtual ZmxCallbackHelper *GetCallbackHelper() = 0;
  virtual IZmxUserConnectionManager *GetUserConnectionManager() = 0;
  virtual IZmxFriendManager *GetFriendManager() = 0;
  virtual TZmxInternalNetworkTrafficLogger *GetTrafficLogger() = 0;
  virtual Network::TSocketInterfaceManagerForLibEvent *GetSocketManager() = 0;
  virtual TZmxThreadList *GetThreadList() = 0;
  virtual TPacketHelperBaseZMX *GetPacketHelper() = 0;
  // The local user's id (all ones while not logged in).
  virtual const ZmxUserId *GetOwnUserId() = 0;
  virtual const char *GetLoginName() = 0;
  virtual const std::string &GetStunServer() = 0;
  // The service connection, or null.
  virtual Network::TBufferEventSocket *GetSocket() = 0;
  virtual bool IsServiceSocket(const Network::ISocketInterface *socket) = 0;
  virtual bool IsConnected() = 0;
  // Hands a game packet to a player of the session (the broadcast id: every other one).
  virtual bool SendPacketToUser(ZmxUserId user, std::uint32_t sessionId,
                                const Network::TNetworkPacket &packet, std::uint32_t flags) = 0;
  // Sends a game packet to the player with that session player id (-1: every other player).
  virtual bool SendPacketTo(std::uint32_t sessionId, std::int32_t target,
                            const Network::TNetworkPacket &packet, std::uint32_t flags) = 0;
  // Send a transport's connection information through the service; false when not connected or
  // when the send failed.
  virtual bool SendSteamConnectionInfo(const TSteamInfoSection &info) = 0;
  virtual bool SendDirectTCPConnectionInfo(const TDirectTCPInfoSection &info) = 0;
  virtual bool SendStunConnectionInfo(const TStunInfoSection &info) = 0;
  // A game packet arrived from a user: reported when the user is a player of the session, dropped
  // (logged) otherwise; true.
  virtual bool ReceivePacketFromUserSocket(ZmxUserId user, std::uint32_t sessionId,
                                           const Network::TNetworkPacket &packet) = 0;
  // A relay server's messages, passed to the listener.
  virtual void OnRelayWaitList(const TZmxRelayWaitList &waitList) = 0;
  virtual void OnRelayControlMessage(std::uint32_t sessionId) = 0;
  virtual void OnRelayEvent() = 0;
};

} // namespace Qelvane::ZMX
