#include "network/online/zmx/OperationConnectToZmx.h"

#include "network/online/zmx/PrivateStub.h"
#include "network/online/zmx/ZmxChannels.h"
#include "network/online/zmx/ZmxLog.h"
#include "network/online/zmx/ZmxLoginProof.h"
#include "network/online/zmx/ZmxStubEnvironment.h"
#include "network/online/zmx/ZmxTracking.h"
#include "network/transport/BufferEventSocket.h"
#include "network/transport/LoginCredentials.h"
#include "network/transport/SocketInterfaceManagerForLibEvent.h"
#include "network/transport/SocketTexts.h"

#include "core/platform/NetworkSockets.h"

#include <event2/bufferevent.h>
#include <event2/util.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

namespace Qelvane::ZMX {
namespace {

using namespace OperationConnectToZmxState;

// The room of the information request's body.
constexpr std::uint32_t kRequestBufferSize = 4096;
// The low byte of the state counts the steps.
constexpr std::uint32_t kConnectStateMask = 0xFF;

std::string StateText(std::int32_t state) {
  return std::to_string(state);
}

} // namespace

TOperationConnectToZmx::TOperationConnectToZmx(IPrivateStub &stub, double timeOutMilliseconds,
                                               const std::string &host, const std::string &port,
                                               const std::string &login,
                                               const std::string &password,
                                               std::uint32_t gameIdentifier,
                                               TZmxServiceConnector connector)
    : TOperationWithTimeOut(*stub.GetOperationManager(), timeOutMilliseconds), Stub(stub),
      Host(host), Port(port), Login(login), Password(password), GameIdentifier(gameIdentifier),
      Connector(connector != nullptr ? connector : &ConnectByHostName) {}

TOperationConnectToZmx::~TOperationConnectToZmx() {
  DeleteSocket();
  ForgetSecret(Password);
}

void TOperationConnectToZmx::CloseSocket() {
  if (Socket != nullptr && !Socket->IsInvalid()) {
    Socket->Close();
  }
}

void TOperationConnectToZmx::DeleteSocket() {
  CloseSocket();
  Socket.reset();
}

void TOperationConnectToZmx::GiveUp() {
  CloseSocket();
  Finished = true;
}

bool TOperationConnectToZmx::OnOperationLaunched() {
  if (!Network::IsValidLoginName(Stub.GetLoginName())) {
    return false;
  }
  const auto port = static_cast<std::uint16_t>(std::atoi(Port.c_str()));
  Socket = std::make_unique<Network::TBufferEventSocket>(Platform::kInvalidSocket,
                                                         *Stub.GetSocketManager());
  Socket->SetEventCallback(&OnConnectEvent);
  Socket->SetCallbackArgument(this);
  const std::int32_t started = Connector(*Socket, Host.c_str(), port);
  if (started < 0) {
    std::ostringstream text;
    text << "Failed to connect to zmx, error code : " << started << "\n";
    std::cout << text.str();
    LogError("TOperationConnectToZmx::OnOperationLaunched() errror : " + text.str());
    return false;
  }
  return true;
}

void TOperationConnectToZmx::OnConnectEvent(bufferevent *, short flags, void *self) {
  static_cast<TOperationConnectToZmx *>(self)->CallbackEventConnectZmx(flags);
}

void TOperationConnectToZmx::OnHandshakeEvent(bufferevent *, short flags, void *self) {
  static_cast<TOperationConnectToZmx *>(self)->CallbackInitErrorReceivedFromZmx(flags);
}

void TOperationConnectToZmx::OnHandshakeData(bufferevent *, void *self) {
  static_cast<TOperationConnectToZmx *>(self)->ReceiveInitConnectionData();
}

void TOperationConnectToZmx::CallbackEventConnectZmx(short flags) {
  if ((flags & BEV_EVENT_CONNECTED) != 0) {
    LaunchNextState();
    return;
  }
  if ((flags & BEV_EVENT_ERROR) != 0) {
    const int resolverError = Socket != nullptr ? Socket->GetResolverError() : 0;
    if (resolverError != 0) {
      const char *text = evutil_gai_strerror(resolverError);
      const std::string value = text != nullptr ? text : "null";
      LogError(text != nullptr ? "CallbackEventConnectZmx -> DNS error: " + value
                               : "CallbackEventConnectZmx -> DNS error : null");
      SendZmxTrackingEvent(kTrackingNetworkEvent, "DnsConError", value);
    } else {
      const int error = EVUTIL_SOCKET_ERROR();
      LogError(error != 0 ? "CallbackEventConnectZmx -> Generic error : " +
                                std::string(evutil_socket_error_to_string(error))
                          : std::string("CallbackEventConnectZmx -> Generic error : null"));
    }
  } else if ((flags & BEV_EVENT_EOF) != 0) {
    LogError("CallbackEventConnectZmx -> Not error event.");
  } else {
    return;
  }
  GiveUp();
}

void TOperationConnectToZmx::SetCurrentState(std::int32_t state) {
  LogInfo("TOperationConnectToZmx::SetCurrentState(" + StateText(state) + ")");
  State = state;
}

void TOperationConnectToZmx::LaunchNextState() {
  SetCurrentState(
      static_cast<std::int32_t>((static_cast<std::uint32_t>(State) + 1) & kConnectStateMask));
  switch (State) {
  case Connecting:
    LogError("TOperationConnectToZmx::LaunchNextState() : logic error");
    GiveUp();
    break;
  case SendingInfoRequest:
    RequestInfoConnection();
    break;
  case SendingChallengeAnswer:
    RespondChallengeAuthentication();
    break;
  case Connected:
    Finished = true;
    Terminate();
    break;
  default:
    break;
  }
}

void TOperationConnectToZmx::RequestInfoConnection() {
  if (Socket == nullptr || Socket->IsInvalid()) {
    GiveUp();
    return;
  }
  Socket->SetReadCallback(&OnHandshakeData);
  Socket->SetEventCallback(&OnHandshakeEvent);
  Socket->SetCallbackArgument(this);
  Network::TConnectionInfoRequest request;
  std::memcpy(request.LoginName, Login.data(),
              std::min<std::size_t>(Login.size(), sizeof request.LoginName));
  std::memcpy(request.ClientVersion, kClientVersion, std::strlen(kClientVersion));
  request.Value = GameIdentifier;
  std::uint8_t body[kRequestBufferSize];
  Network::TFixedBufferWriter writer(body, sizeof body);
  const bool sent = Network::PackConnectionInfoRequest(writer, request) == Network::kPackSuccess &&
                    Stub.SendInitConnectionPacket(*Socket, kInitCommandInfoRequest, body,
                                                  static_cast<std::uint16_t>(writer.GetPosition()));
  if (!sent) {
    LogError("TOperationConnectToZmx::RequestInfoConnection() -> failed (reason : fail to send "
             "packet)");
    GiveUp();
  }
  LaunchNextState();
}

void TOperationConnectToZmx::RespondChallengeAuthentication() {
  const std::string refusal = CheckLoginChallenge(Challenge);
  if (!refusal.empty()) {
    // Answering an unknown scheme or an unbounded work factor would either announce an empty proof
    // or hold the network thread: the attempt ends here and nothing is sent.
    LogError("TOperationConnectToZmx::RespondChallengeAuthentication() -> failed (reason : "
             "challenge refused, " +
             refusal + ")");
    ForgetSecret(Password);
    GiveUp();
    return;
  }
  const TLoginProof proof = ComputeLoginProof(Challenge, Password.c_str());
  ForgetSecret(Password);
  const bool sent =
      proof.Size != 0 && Socket != nullptr &&
      Stub.SendInitConnectionPacket(*Socket, kInitCommandChallengeAnswer, proof.Bytes.data(),
                                    static_cast<std::uint16_t>(proof.Size));
  if (!sent) {
    LogError("TOperationConnectToZmx::RespondChallengeAuthentication() -> failed (reason : fail "
             "to send packet)");
    GiveUp();
  }
  LaunchNextState();
}

void TOperationConnectToZmx::CallbackInitErrorReceivedFromZmx(short flags) {
  LogInfo("CallbackInitErrorReceivedFromZmx -> " +
          Network::DescribeBufferEventFailure(
              Socket != nullptr ? Socket->GetBufferEvent() : nullptr, flags));
  GiveUp();
}

void TOperationConnectToZmx::ReceiveInitConnectionData() {
  while (Socket != nullptr && !Socket->IsInvalid()) {
    bool hasPacket = false;
    std::uint8_t channel = 0;
    const std::uint8_t *payload = nullptr;
    std::uint16_t length = 0;
    if (!Stub.ReceiveInitConnectionPacket(*Socket, PendingLength, hasPacket, channel, payload,
                                          length)) {
      LogError("TOperationConnectToZmx::ReceiveInitConnectionData() -> failed (reason : error "
               "while receiving data)");
      Terminate();
      return;
    }
    if (!hasPacket) {
      return;
    }
    bool goOn = false;
    if (channel == NETWORK_CHANNEL_ZMX_SYSTEM_MESSAGE) {
      goOn = HandleSystemPacket(payload, length);
    } else if (channel == NETWORK_CHANNEL_ZMX_INIT_CONNECTION ||
               channel == NETWORK_CHANNEL_ZMX_INIT_CONNECTION_ALTERNATE) {
      goOn = HandleInitPacket(payload, length);
    } else {
      LogError("TOperationConnectToZmx::ReceiveInitConnectionData() -> failed (reason : invalid "
               "channel " +
               std::to_string(channel) + ")");
      GiveUp();
    }
    if (!goOn) {
      return;
    }
  }
}

bool TOperationConnectToZmx::HandleSystemPacket(const std::uint8_t *payload, std::uint16_t length) {
  Network::TFixedBufferReader reader(payload, length);
  Network::ZmxSystemMessage message;
  if (!Network::UnpackSystemMessage(reader, message)) {
    LogError("TZmxStubPrivate::ReceiveInitConnectionPacket() -> failed in "
             "NETWORK_CHANNEL_ZMX_SYSTEM_MESSAGE (reason : fail to decode the packet)");
    return false;
  }
  if (message.Command == kSystemCommandDisconnection) {
    ErrorCode = message.Parameter;
    Terminate();
    return false;
  }
  LogError("TOperationConnectToZmx::ReceiveInitConnectionData() -> failed in "
           "NETWORK_CHANNEL_ZMX_SYSTEM_MESSAGE (reason : invalid command received " +
           std::to_string(message.Command) + ")");
  GiveUp();
  return false;
}

bool TOperationConnectToZmx::HandleInitPacket(const std::uint8_t *payload, std::uint16_t length) {
  Network::TFixedBufferReader reader(payload, length);
  std::uint32_t command = 0;
  if (!Network::UnpackUInt32(reader, command)) {
    LogError("TZmxStubPrivate::ReceiveInitConnectionPacket() -> failed in "
             "NETWORK_CHANNEL_ZMX_INIT_CONNECTION (reason : fail to decode the packet)");
    return false;
  }
  const auto wrongState = [&] {
    LogError("TOperationConnectToZmx::ReceiveInitConnectionData() -> failed (reason : command "
             "received at wrong state : " +
             std::to_string(command) + " at state " + StateText(State) + ")");
  };
  if (command == kInitCommandChallenge) {
    if (State != WaitingChallenge) {
      wrongState();
      return true;
    }
    Network::TAuthenticationChallenge challenge;
    if (!Network::UnpackAuthenticationChallenge(reader, challenge)) {
      LogError("TOperationConnectToZmx::ReceiveInitConnectionData() -> failed (reason : malformed "
               "packet, command : " +
               std::to_string(command) + ", current state : " + StateText(State) + ")");
      return true;
    }
    Challenge = challenge;
    LaunchNextState();
    return true;
  }
  if (command == kInitCommandAcceptance) {
    if (State != WaitingAcceptance) {
      wrongState();
      return true;
    }
    Network::TConnectionAccept accept;
    if (!Network::UnpackConnectionAccept(reader, accept)) {
      LogError("TOperationConnectToZmx::ReceiveInitConnectionData() -> failed (reason : failed to "
               "unpackd accept message)");
      GiveUp();
      return false;
    }
    if (accept.Result != 0) {
      LogError("TOperationConnectToZmx::ReceiveInitConnectionData() -> failed (reason : server "
               "reject us)");
      GiveUp();
      return false;
    }
    UserId = accept.UserId;
    LaunchNextState();
    return false;
  }
  LogError("TOperationConnectToZmx::ReceiveInitConnectionData() -> failed in "
           "NETWORK_CHANNEL_ZMX_INIT_CONNECTION (reason : invalid command received " +
           std::to_string(command) + ")");
  GiveUp();
  return false;
}

void TOperationConnectToZmx::OnOperationTerminated() {
  if (State == Connected) {
    Network::TBufferEventSocket *socket = Socket.release();
    Stub.OnConnectResult(0, socket, UserId, kDefaultErrorCode);
    return;
  }
  DeleteSocket();
  Stub.OnConnectResult(14, nullptr, 0, ErrorCode);
}

void TOperationConnectToZmx::Update() {
  if (Stub.IsConnected() || !Finished) {
    return;
  }
  if (State == Connected) {
    Terminate();
  } else {
    CancelConnect();
  }
}

void TOperationConnectToZmx::CancelConnect() {
  LogInfo("TOperationConnectToZmx::CancelConnect()");
  Stub.OnConnectResult(14, nullptr, 0, 0);
  Kill();
}

void TOperationConnectToZmx::OnTimeOut() {
  LogError("TOperationConnectToZmx::OnTimeOut() -> Failed(reason : Timeout during state " +
           StateText(State) + ")");
  DeleteSocket();
  Stub.OnConnectResult(14, nullptr, 0, 2);
}

void TOperationConnectToZmx::OnKilled() {
  DeleteSocket();
}

} // namespace Qelvane::ZMX
