// The operation that logs the local player in to the service: it opens the TCP connection, runs the
// four-message handshake on the init-connection channel (information request, challenge, proof,
// acceptance) and hands the connected socket and the user id the service assigned to the stub, or
// reports why the attempt failed. It reports to the stub exactly once, unless it is killed from
// outside; its time-out runs on the stub's clock.
#pragma once

#include "network/online/zmx/ZmxStubEnvironment.h"
#include "network/transport/MessageRecords.h"
#include "network/transport/OperationWithTimeOut.h"

#include <cstdint>
#include <memory>
#include <string>

struct bufferevent;

namespace Qelvane::Network {
class TBufferEventSocket;
}

namespace Qelvane::ZMX {

class IPrivateStub;

namespace OperationConnectToZmxState {
enum Type : std::int32_t {
  Connecting = 0,
  SendingInfoRequest = 1,
  WaitingChallenge = 2,
  SendingChallengeAnswer = 3,
  WaitingAcceptance = 4,
  Connected = 5,
};
}

class TOperationConnectToZmx final : public Network::TOperationWithTimeOut {
public:
  // The client version the information request announces.
  static constexpr const char *kClientVersion = "1.0.1";
  // The reason reported when the attempt ends without a refusal from the service.
  static constexpr std::int32_t kDefaultErrorCode = 10;

  // Copies the texts; runs on the stub's operation manager with the time-out and opens its
  // connection with the connector.
  TOperationConnectToZmx(IPrivateStub &stub, double timeOutMilliseconds, const std::string &host,
                         const std::string &port, const std::string &login,
                         const std::string &password, std::uint32_t gameIdentifier,
                         TZmxServiceConnector connector = &ConnectByHostName);
  // Closes the socket it still owns.
  ~TOperationConnectToZmx() override;

  std::int32_t GetCurrentState() const { return State; }
  std::int32_t GetErrorCode() const { return ErrorCode; }

protected:
  // Checks the stub's login name and starts the connection; false refuses the launch.
  bool OnOperationLaunched() override;
  // Hands the socket and the user id over when connected, else reports the failure.
  void OnOperationTerminated() override;
  // Reports the failure with reason 2.
  void OnTimeOut() override;
  // Closes the socket; reports nothing.
  void OnKilled() override;
  // Once the attempt is over: terminates when connected, else cancels.
  void Update() override;

private:
  static void OnConnectEvent(bufferevent *event, short flags, void *self);
  static void OnHandshakeEvent(bufferevent *event, short flags, void *self);
  static void OnHandshakeData(bufferevent *event, void *self);

  void SetCurrentState(std::int32_t state);
  void LaunchNextState();
  void RequestInfoConnection();
  void RespondChallengeAuthentication();
  void ReceiveInitConnectionData();
  void CancelConnect();
  void CallbackEventConnectZmx(short flags);
  void CallbackInitErrorReceivedFromZmx(short flags);
  // Reads one handshake packet's meaning; false stops the reading of this callback (the operation
  // may have ended).
  bool HandleSystemPacket(const std::uint8_t *payload, std::uint16_t length);
  bool HandleInitPacket(const std::uint8_t *payload, std::uint16_t length);
  // Closes the socket when open and marks the attempt over.
  void GiveUp();
  void CloseSocket();
  void DeleteSocket();

  IPrivateStub &Stub;
  std::unique_ptr<Network::TBufferEventSocket> Socket;
  std::string Host;
  std::string Port;
  std::string Login;
  std::string Password;
  std::uint32_t GameIdentifier;
  TZmxServiceConnector Connector;
  std::int32_t State = OperationConnectToZmxState::Connecting;
  Network::TAuthenticationChallenge Challenge;
  std::uint16_t PendingLength = 0;
  std::uint64_t UserId = ~std::uint64_t{0};
  bool Finished = false;
  std::int32_t ErrorCode = kDefaultErrorCode;
};

} // namespace Qelvane::ZMX
