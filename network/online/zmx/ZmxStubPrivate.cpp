#include "network/online/zmx/ZmxStubPrivate.h"

#include "network/online/zmx/LibEventLogging.h"
#include "network/online/zmx/OperationConnectToZmx.h"
#include "network/online/zmx/ZmxCallbackHelper.h"
#include "network/online/zmx/ZmxChannels.h"
#include "network/online/zmx/ZmxConnectionInfoSections.h"
#include "network/online/zmx/ZmxInternalNetworkTrafficLogger.h"
#include "network/online/zmx/ZmxLog.h"
#include "network/online/zmx/ZmxMessages.h"
#include "network/online/zmx/ZmxSessionManager.h"
#include "network/online/zmx/ZmxStubComponents.h"
#include "network/online/zmx/ZmxThreadList.h"
#include "network/online/zmx/ZmxUserManager.h"
#include "network/transport/BufferEventSocket.h"
#include "network/transport/LoginCredentials.h"
#include "network/transport/MessageRecords.h"
#include "network/transport/MonotonicClock.h"
#include "network/transport/NetworkPacket.h"
#include "network/transport/OperationWithTimeOutManager.h"
#include "network/transport/PacketHelper.h"
#include "network/transport/SocketInterfaceManagerForLibEvent.h"
#include "network/transport/SocketTexts.h"

#include "core/platform/Thread.h"
#include "core/runtime/CriticalSection.h"

#include <event2/buffer.h>
#include <event2/bufferevent.h>

#include <cmath>
#include <cstring>

namespace Qelvane::ZMX {
namespace {

using Network::TFixedBufferReader;

// The leaderboard whose rank the client asks for as soon as it is logged in.
constexpr const char *kRankLeaderboard = "ELO";
// A field of a lobby message that names nobody.
constexpr std::uint32_t kNoLobbyPlayer = 0xFFFFFFFFu;
// The relay port travels in the low half of value2.
constexpr std::uint32_t kRelayPortMask = 0xFFFF;
// The room of a connection information section.
constexpr std::uint32_t kSectionBufferSize = 256;

const char *kDropPrefix = "TZmxStubPrivate::OnEventOccuredOnSocket() -> Packet drop (reason : ";

void LogDrop(const char *reason) {
  LogError(std::string(kDropPrefix) + reason);
}

void OnServiceData(bufferevent *event, void *stub) {
  static_cast<TZmxStubPrivate *>(stub)->OnEventOccuredOnSocket(bufferevent_getfd(event));
}

void OnServiceEvent(bufferevent *event, short flags, void *stub) {
  LogError("CallbackErrorReceivedFromZmx -> " + Network::DescribeBufferEventFailure(event, flags));
  static_cast<TZmxStubPrivate *>(stub)->DisconnectFromZmxIFP(
      ZmxDisconnectionReason::ConnectionLost);
}

} // namespace

TZmxStubPrivate::TZmxStubPrivate(IZmxStubListener *listener, std::int32_t gameId,
                                 std::uint32_t tickBudgetMs, TZmxStubEnvironment environment)
    : Listener(listener), GameId(gameId), TickBudgetMs(tickBudgetMs),
      Environment(std::move(environment)),
      Clock(Environment.Clock != nullptr ? *Environment.Clock
                                         : Network::PerformanceCounterClock()) {
  InstallLibEventCallbacks();
}

TZmxStubPrivate::~TZmxStubPrivate() {
  Shutdown();
}

TCriticalSection &TZmxStubPrivate::GetSteamworksLock() {
  static TCriticalSection lock;
  return lock;
}

bool TZmxStubPrivate::Initialize() {
  if (Initialized) {
    return true;
  }
  OperationManager = std::make_unique<Network::TOperationWithTimeOutManager>(Clock);
  CallbackHelper = std::make_unique<ZmxCallbackHelper>(this);
  PacketHelper = std::make_unique<TPacketHelperBaseZMX>(Clock);
  UserManager = std::make_unique<TZmxUserManager>(*this);
  SessionManager = std::make_unique<TZmxSessionManager>(*UserManager, *this);
  if (Environment.MakeFriendManager) {
    FriendManager = Environment.MakeFriendManager(*this);
  }
  if (Environment.MakeUserConnectionManager) {
    UserConnectionManager = Environment.MakeUserConnectionManager(*this);
  }
  if (Environment.MakeServiceMessageHandler) {
    MessageHandler = Environment.MakeServiceMessageHandler(*this);
  }
  TrafficLogger = std::make_unique<TZmxInternalNetworkTrafficLogger>(*this);
  SocketManager = std::make_unique<Network::TSocketInterfaceManagerForLibEvent>();
  ThreadList = std::make_unique<TZmxThreadList>();
  Initialized = true;
  SetConnectionStatus(ZmxConnectionStatus::Disconnected);
  PacketHelper->SetTrafficLogger(TrafficLogger.get());
  return SocketManager->GetEventBase() != nullptr;
}

void TZmxStubPrivate::Shutdown() {
  if (!Initialized) {
    return;
  }
  Initialized = false;
  // Operations hold sockets of the socket manager and call back into the managers: they end
  // while everything they reach still exists.
  OperationManager->KillAll();
  PendingAccountRequest = -1;
  CloseServiceSocket();
  PacketHelper.reset();
  if (MessageHandler != nullptr) {
    MessageHandler->DropLobbySearch();
  }
  MessageHandler.reset();
  if (UserConnectionManager != nullptr) {
    UserConnectionManager->Shutdown();
  }
  UserConnectionManager.reset();
  if (FriendManager != nullptr) {
    FriendManager->Shutdown();
  }
  FriendManager.reset();
  SessionManager->Clear();
  SessionManager.reset();
  UserManager.reset();
  TrafficLogger.reset();
  // Operations launched while the managers went away end before the sockets do.
  OperationManager->KillAll();
  SocketManager.reset();
  ThreadList->WaitForAll();
  ThreadList.reset();
  CallbackHelper.reset();
  OperationManager.reset();
}

void TZmxStubPrivate::SetConnectionStatus(ZmxConnectionStatus::Type status) {
  LogInfo("TZmxStubPrivate::SetConnectionStatus(" + std::to_string(status) + ")");
  Status = status;
}

std::int32_t TZmxStubPrivate::Connect(const char *login, const char *password) {
  if (!Initialized) {
    return kConnectFailed;
  }
  if (IsConnected()) {
    return kConnectAlreadyConnected;
  }
  if (!Network::IsValidLoginName(login)) {
    return kConnectInvalidLogin;
  }
  StunServer = Environment.StunServer;
  if (StunServer.find(':') == std::string::npos) {
    StunServer += kDefaultStunPortSuffix;
  }
  SetConnectionStatus(ZmxConnectionStatus::Connecting);
  std::memset(LoginName, 0, sizeof LoginName);
  std::strncpy(LoginName, login, sizeof LoginName - 1);
  auto *operation = new TOperationConnectToZmx(
      *this, kConnectTimeOutMilliseconds, Environment.ServiceHost, Environment.ServicePort,
      LoginName, password != nullptr ? password : "", static_cast<std::uint32_t>(GameId),
      Environment.Connector);
  if (operation->Launch() == Network::TOperationWithTimeOut::kNoOperation) {
    SetConnectionStatus(ZmxConnectionStatus::Disconnected);
    return kConnectFailed;
  }
  return kConnectStarted;
}

void TZmxStubPrivate::Update() {
  if (!Initialized) {
    return;
  }
  OperationManager->Update();
  ThreadList->Reap();
  const std::uint64_t stepStart = Clock.Now();
  SocketManager->RunEventLoop(TickBudgetMs);
  const double elapsed = std::ceil(Network::ElapsedMilliseconds(Clock, stepStart, Clock.Now()));
  if (elapsed < TickBudgetMs) {
    Platform::Sleep(static_cast<std::uint32_t>(TickBudgetMs - elapsed));
  }
  if (IsConnected()) {
    // A connection whose send failed was closed under the stub: it is lost.
    if (ServiceSocket == nullptr || ServiceSocket->IsInvalid()) {
      DisconnectFromZmxIFP(ZmxDisconnectionReason::ConnectionLost);
      return;
    }
    if (UserConnectionManager != nullptr) {
      UserConnectionManager->Update();
    }
    if (FriendManager != nullptr) {
      FriendManager->Update();
    }
    KeepAlive();
  } else if (TickBudgetMs != 0) {
    Platform::Sleep(TickBudgetMs);
  }
}

void TZmxStubPrivate::KeepAlive() {
  if (ServiceSocket == nullptr || PacketHelper == nullptr) {
    return;
  }
  if (Network::ElapsedMilliseconds(Clock, PacketHelper->GetLastSendTime(), Clock.Now()) >
      kKeepAliveMilliseconds) {
    PacketHelper->SendChannelId64(*ServiceSocket, NETWORK_CHANNEL_ZMX_KEEP_ALIVE, 0);
  }
}

void TZmxStubPrivate::CloseServiceSocket() {
  if (ServiceSocket != nullptr) {
    // libevent writes queued bytes only from its loop and drops them when the connection is freed:
    // the last messages (lobbies left on the way out) are written now, as far as the system takes
    // them.
    if (bufferevent *event = ServiceSocket->GetBufferEvent()) {
      evbuffer *output = bufferevent_get_output(event);
      // The buffered event keeps the output's front for its own writes.
      evbuffer_unfreeze(output, 1);
      while (evbuffer_get_length(output) != 0 &&
             evbuffer_write(output, bufferevent_getfd(event)) > 0) {
      }
    }
    ServiceSocket->Close();
    ServiceSocket.reset();
  }
}

void TZmxStubPrivate::OnConnectResult(std::int32_t code, Network::TBufferEventSocket *socket,
                                      ZmxUserId user, std::int32_t detail) {
  CloseServiceSocket();
  ServiceSocket.reset(socket);
  PendingFrameLength = 0;
  if (code == ZmxOperationResult::Unspecified) {
    if (Listener != nullptr) {
      Listener->OnConnectResult(code, detail);
    }
    DisconnectFromZmxIFP(detail);
    return;
  }
  // The stub reads the connection from now on, the handshake's callbacks never again.
  if (ServiceSocket != nullptr) {
    ServiceSocket->SetReadCallback(&OnServiceData);
    ServiceSocket->SetEventCallback(&OnServiceEvent);
    ServiceSocket->SetCallbackArgument(this);
  }
  SetConnectionStatus(ZmxConnectionStatus::Connected);
  OwnUserId = user;
  if (Listener != nullptr) {
    Listener->OnConnectResult(code, detail);
  }
  CallbackHelper->Post(MessageConnectToZmxComplete{ServiceSocket.get()});
  if (!IsConnected()) {
    return;
  }
  if (Listener != nullptr) {
    Listener->OnConnectStatusChanged(true, ZmxDisconnectionReason::Unspecified);
  }
  if (MessageHandler != nullptr && IsConnected()) {
    MessageHandler->AskUserLeaderboardRank(OwnUserId, kRankLeaderboard);
  }
  if (FriendManager != nullptr) {
    FriendManager->ClearLastConnectionAttemptTime();
  }
  // Frames that came with the acceptance are already buffered: libevent calls back only when
  // more arrive.
  if (ServiceSocket != nullptr && IsConnected()) {
    OnEventOccuredOnSocket(ServiceSocket->GetSocket());
  }
}

bool TZmxStubPrivate::SendInitConnectionPacket(Network::IStreamInterface &socket,
                                               std::uint32_t command, const void *body,
                                               std::uint16_t length) {
  return PacketHelper != nullptr &&
         PacketHelper->SendChannelPacketWithId(socket, NETWORK_CHANNEL_ZMX_INIT_CONNECTION, command,
                                               body, length);
}

bool TZmxStubPrivate::ReceiveInitConnectionPacket(Network::IStreamInterface &socket,
                                                  std::uint16_t &pendingLength, bool &hasPacket,
                                                  std::uint8_t &channel,
                                                  const std::uint8_t *&payload,
                                                  std::uint16_t &length) {
  hasPacket = false;
  std::uint16_t received = 0;
  if (PacketHelper == nullptr || !PacketHelper->ReceivePacket(socket, pendingLength, received)) {
    LogError("TZmxStubPrivate::ReceiveInitConnectionPacket() -> failed (reason : receive packet "
             "failed)");
    return false;
  }
  if (received == 0) {
    return true;
  }
  hasPacket = true;
  channel = PacketHelper->GetReceiveBuffer()[0];
  payload = PacketHelper->GetReceiveBuffer() + 1;
  length = static_cast<std::uint16_t>(received - 1);
  return true;
}

void TZmxStubPrivate::DisconnectFromZmxIFP(std::int32_t reason) {
  if (!Initialized) {
    return;
  }
  LogInfo("TZmxStubPrivate::DisconnectFromZmxIFP()");
  SessionManager->ClearRefreshedSessions();
  if (MessageHandler != nullptr) {
    MessageHandler->DropLobbySearch();
  }
  evector<std::uint32_t> sessions;
  SessionManager->CollectSessionIds(sessions);
  for (std::uint32_t session : sessions) {
    LeaveLobby(session, ZmxLeaveReason::ConnectionLost);
  }
  if (FriendManager != nullptr) {
    FriendManager->Disconnect();
  }
  CloseServiceSocket();
  SetConnectionStatus(ZmxConnectionStatus::Disconnected);
  OwnUserId = kInvalidUserId;
  OperationManager->KillAll();
  if (Listener != nullptr) {
    Listener->OnConnectStatusChanged(false, reason);
  }
  PendingFrameLength = 0;
}

void TZmxStubPrivate::LeaveLobby(std::uint32_t sessionId, std::int32_t reason) {
  LogInfo("TZmxStubPrivate::LeaveLobby(sessionId : " + std::to_string(sessionId) +
          ", reason : " + ZmxLeaveReasonName(reason) + ")");
  if (SessionManager != nullptr && SessionManager->RemoveSession(sessionId)) {
    if (ServiceSocket != nullptr && !ServiceSocket->IsInvalid()) {
      Network::ZmxSystemMessage leave;
      leave.Command = kLobbyCommandLeave;
      leave.Value1 = kNoLobbyPlayer;
      leave.Value2 = kNoLobbyPlayer;
      leave.Value3 = sessionId;
      PacketHelper->SendSystemMessage(*ServiceSocket, NETWORK_CHANNEL_ZMX_LOBBY_MESSAGE, leave);
    }
    if (reason != ZmxLeaveReason::ConnectionLost && Listener != nullptr) {
      Listener->OnLobbyLeft(sessionId, reason);
    }
  }
  if (MessageHandler != nullptr) {
    MessageHandler->DropLobbySearch();
  }
}

void TZmxStubPrivate::SetTrafficLoggerValue(const TZmxUser &user) {
  if (TrafficLogger != nullptr) {
    TrafficLogger->SetValue(user);
  }
}

void TZmxStubPrivate::OnConnectToRelayServerResult(
    std::uint32_t sessionId, std::unique_ptr<Network::TNativeSocket> connection,
    std::int32_t result) {
  Network::TNativeSocket *kept = connection.get();
  if (SessionManager == nullptr) {
    if (connection != nullptr) {
      connection->Close();
    }
    return;
  }
  if (SessionManager->OnConnectToRelayServerResult(sessionId, std::move(connection), result) &&
      UserConnectionManager != nullptr) {
    UserConnectionManager->OnRelayConnected(sessionId, *kept);
  }
}

bool TZmxStubPrivate::SendSystemCommand(std::uint32_t requestId) {
  Network::ZmxSystemMessage request;
  request.Command = kSystemCommandFriendServerRequest;
  request.Value2 = requestId;
  const bool sent =
      ServiceSocket != nullptr && PacketHelper != nullptr &&
      PacketHelper->SendSystemMessage(*ServiceSocket, NETWORK_CHANNEL_ZMX_SYSTEM_MESSAGE, request);
  if (!sent) {
    DisconnectFromZmxIFP(ZmxDisconnectionReason::ConnectionLost);
  }
  return sent;
}

void TZmxStubPrivate::OnLoginLostRequest(std::int32_t result) {
  PendingAccountRequest = -1;
  if (Listener != nullptr) {
    Listener->OnLoginLostResult(result);
  }
}

void TZmxStubPrivate::OnPasswordLostRequest(std::int32_t result) {
  PendingAccountRequest = -1;
  if (Listener != nullptr) {
    Listener->OnPasswordLostResult(result);
  }
}

void TZmxStubPrivate::OnPasswordChangeWithValidationRequest(std::int32_t result) {
  PendingAccountRequest = -1;
  if (Listener != nullptr) {
    Listener->OnPasswordChangeWithValidationResult(result);
  }
}

void TZmxStubPrivate::OnPasswordChangeStandardRequest(std::int32_t result) {
  PendingAccountRequest = -1;
  if (Listener != nullptr) {
    Listener->OnPasswordChangeStandardResult(result);
  }
}

Network::TOperationWithTimeOutManager *TZmxStubPrivate::GetOperationManager() {
  return OperationManager.get();
}

ZmxCallbackHelper *TZmxStubPrivate::GetCallbackHelper() {
  return CallbackHelper.get();
}

IZmxUserConnectionManager *TZmxStubPrivate::GetUserConnectionManager() {
  return UserConnectionManager.get();
}

IZmxFriendManager *TZmxStubPrivate::GetFriendManager() {
  return FriendManager.get();
}

TZmxInternalNetworkTrafficLogger *TZmxStubPrivate::GetTrafficLogger() {
  return TrafficLogger.get();
}

Network::TSocketInterfaceManagerForLibEvent *TZmxStubPrivate::GetSocketManager() {
  return SocketManager.get();
}

TZmxThreadList *TZmxStubPrivate::GetThreadList() {
  return ThreadList.get();
}

TPacketHelperBaseZMX *TZmxStubPrivate::GetPacketHelper() {
  return PacketHelper.get();
}

bool TZmxStubPrivate::IsServiceSocket(const Network::ISocketInterface *socket) {
  return socket != nullptr && socket == ServiceSocket.get();
}

void TZmxStubPrivate::OnEventOccuredOnSocket(Platform::SocketHandle descriptor) {
  if (ServiceSocket == nullptr || ServiceSocket->IsInvalid() ||
      ServiceSocket->GetSocket() != descriptor) {
    return;
  }
  while (ServiceSocket != nullptr && !ServiceSocket->IsInvalid()) {
    std::uint16_t received = 0;
    if (!PacketHelper->ReceivePacket(*ServiceSocket, PendingFrameLength, received)) {
      DisconnectFromZmxIFP(ZmxDisconnectionReason::ConnectionLost);
      return;
    }
    if (received == 0) {
      return;
    }
    // The packet leaves the helper's buffer: a handler may read or send on its own.
    const std::uint8_t *frame = PacketHelper->GetReceiveBuffer();
    Network::TNetworkPacketRef packet =
        Network::TNetworkPacket::Create(static_cast<std::uint16_t>(received - 1), frame + 1);
    packet->SetChannel(frame[0]);
    DispatchServicePacket(packet->GetChannel(), packet->GetPayload(), packet->GetLength());
  }
}

void TZmxStubPrivate::DispatchServicePacket(std::uint8_t channel, const std::uint8_t *payload,
                                            std::uint16_t length) {
  TFixedBufferReader reader(payload, length);
  switch (channel) {
  case STAT_SERVER_TO_CLIENT_USER_STATISTICS_RESULT:
  case STAT_SERVER_TO_CLIENT_LEADERBOARD_RESULT:
  case STAT_SERVER_TO_CLIENT_LEADERBOARD_ROW:
  case STAT_SERVER_TO_CLIENT_TEAM_STATISTICS_RESULT:
    if (MessageHandler != nullptr) {
      MessageHandler->OnStatisticsMessage(channel, payload, length);
    }
    return;
  case STAT_SERVER_TO_CLIENT_USER_WRITE_STATISTICS_RESULT: {
    bool succeeded = false;
    if (!Network::UnpackStatisticsWriteResult(reader, succeeded)) {
      LogDrop(
          "fail to decode packet in channel STAT_SERVER_TO_CLIENT_USER_WRITE_STATISTICS_RESULT");
    } else if (Listener != nullptr) {
      Listener->OnWriteStatisticsResult(succeeded);
    }
    return;
  }
  case AUTOMATCH_SERVER_TO_CLIENT_SESSIONSEARCH_STARTED:
  case AUTOMATCH_SERVER_TO_CLIENT_SEARCH_RESULT: {
    Network::ZmxSystemMessage message;
    const bool started = channel == AUTOMATCH_SERVER_TO_CLIENT_SESSIONSEARCH_STARTED;
    if (!Network::UnpackSystemMessage(reader, message)) {
      LogDrop(started
                  ? "fail to decode packet in channel "
                    "AUTOMATCH_SERVER_TO_CLIENT_SESSIONSEARCH_STARTED"
                  : "fail to decode packet in channel AUTOMATCH_SERVER_TO_CLIENT_SEARCH_RESULT");
    } else if (Listener != nullptr) {
      if (started) {
        Listener->OnSessionSearchStarted(message.Parameter, message.Value3);
      } else {
        Listener->OnSessionSearchResult(message.Parameter, message.Value3);
      }
    }
    return;
  }
  case AUTOMATCH_SERVER_TO_CLIENT_SESSIONCREATED: {
    Network::TSessionCreated created;
    if (!Network::UnpackSessionCreated(reader, created)) {
      LogDrop("fail to decode packet in channel AUTOMATCH_SERVER_TO_CLIENT_SESSIONCREATED");
    } else if (MessageHandler != nullptr) {
      MessageHandler->OnAutomatchSessionCreated(created);
    }
    return;
  }
  case AUTOMATCH_SERVER_TO_CLIENT_SIGNAL:
    if (Listener != nullptr) {
      Listener->OnAutomatchSignal();
    }
    return;
  case ZMX_MESSAGE_SEND_ZMX_ID: {
    Network::TUserIdAndName record;
    if (!Network::UnpackUserIdAndName(reader, record)) {
      LogDrop("fail to decode packet in channel ZMX_MESSAGE_SEND_ZMX_ID)");
    } else if (MessageHandler != nullptr) {
      MessageHandler->OnUserIdAndName(record);
    }
    return;
  }
  case NETWORK_CHANNEL_ZMX_CONNECTION_INFO_MSG:
    DispatchConnectionInfo(payload, length);
    return;
  case NETWORK_CHANNEL_ZMX_SYSTEM_MESSAGE:
    DispatchSystemMessage(payload, length);
    return;
  case NETWORK_CHANNEL_ZMX_FRIEND_MESSAGE: {
    Network::TFriendServerAddress address;
    if (!Network::UnpackFriendServerAddress(reader, address)) {
      LogDrop("fail to decode packet in channel NETWORK_CHANNEL_ZMX_FRIEND_MESSAGE)");
    } else if (FriendManager != nullptr) {
      FriendManager->OnFriendServerAddress(address);
    }
    return;
  }
  case NETWORK_CHANNEL_ZMX_INVITE: {
    Network::TInvitation invitation;
    if (!Network::UnpackInvitation(reader, invitation)) {
      LogDrop("fail to decode packet in channel NETWORK_CHANNEL_ZMX_INVITE)");
    } else if (MessageHandler != nullptr) {
      MessageHandler->OnInvitation(invitation);
    }
    return;
  }
  case NETWORK_CHANNEL_ZMX_BROWSING_MESSAGE:
    if (MessageHandler == nullptr || !MessageHandler->OnBrowsingMessage(payload, length)) {
      LogInfo(std::string(kDropPrefix) +
              "packet from channel NETWORK_CHANNEL_ZMX_BROWSING_MESSAGE and there is no "
              "BrowsingHelper)");
    }
    return;
  case NETWORK_CHANNEL_ZMX_LOBBY_MESSAGE:
    if (MessageHandler != nullptr) {
      MessageHandler->OnLobbyMessage(payload, length);
    }
    return;
  case NETWORK_CHANNEL_ZMX_LOBBY_INFO_MESSAGE: {
    Network::TLobbyInfo info;
    if (!Network::UnpackLobbyInfo(reader, info)) {
      LogDrop("fail to decode packet in channel NETWORK_CHANNEL_ZMX_LOBBY_INFO_MESSAGE)");
    } else if (MessageHandler != nullptr) {
      MessageHandler->OnLobbyInfo(info);
    }
    return;
  }
  case NETWORK_CHANNEL_ZMX_LOBBY_PRIVATE_MSG: {
    Network::ZmxSystemMessage message;
    if (!Network::UnpackSystemMessage(reader, message)) {
      LogError("TZmxStubPrivate::OnEventOccuredOnSocket() -> Drop packet (reason : fail to decode "
               "ZmxSystemMessage from packet in channel NETWORK_CHANNEL_ZMX_LOBBY_PRIVATE_MSG)");
    } else if (Listener != nullptr) {
      Listener->OnLobbyPrivateMessage(message);
    }
    return;
  }
  case NETWORK_CHANNEL_ZMX_GENERAL_INFO: {
    Network::TGeneralInfo info;
    if (!Network::UnpackGeneralInfo(reader, info)) {
      LogDrop("fail to decode packet in channel NETWORK_CHANNEL_ZMX_GENERAL_INFO)");
    } else if (Listener != nullptr) {
      Listener->OnGeneralInfo(info);
    }
    return;
  }
  default:
    LogDrop(("invalid channel " + std::to_string(channel) + ")").c_str());
    return;
  }
}

void TZmxStubPrivate::DispatchSystemMessage(const std::uint8_t *payload, std::uint16_t length) {
  TFixedBufferReader reader(payload, length);
  Network::ZmxSystemMessage message;
  if (!Network::UnpackSystemMessage(reader, message)) {
    LogDrop("fail to decode packet in channel NETWORK_CHANNEL_ZMX_SYSTEM_MESSAGE)");
    return;
  }
  switch (message.Command) {
  case kSystemCommandLobbyEntered:
    if (MessageHandler != nullptr) {
      MessageHandler->OnLobbyEntered(message);
    }
    return;
  case kSystemCommandLobbyCreated:
    if (MessageHandler != nullptr) {
      MessageHandler->OnLobbyCreated(message);
    }
    return;
  case kSystemCommandRelayServer:
    SessionManager->SetRelayServer(message.Value3, message.Value1,
                                   static_cast<std::uint16_t>(message.Value2 & kRelayPortMask));
    return;
  case kSystemCommandRelayRoute:
    SessionManager->OnPlayerRouteChanged(message.Value3, static_cast<std::int32_t>(message.Value1),
                                         message.Value2 != 0);
    return;
  case kSystemCommandDisconnection:
    LogInfo(std::string("Received a deconnection message from ZMX: ") +
            ZmxDisconnectionReasonName(message.Parameter));
    DisconnectFromZmxIFP(message.Parameter);
    return;
  default:
    return;
  }
}

void TZmxStubPrivate::DispatchConnectionInfo(const std::uint8_t *payload, std::uint16_t length) {
  TFixedBufferReader header(payload, length);
  TConnectionInfoHeader kind;
  if (!UnpackConnectionInfoHeader(header, kind)) {
    LogError("TZmxStubPrivate::OnEventOccuredOnSocket() -> drop packet (reason : decode packet "
             "failed, channel : NETWORK_CHANNEL_ZMX_CONNECTION_INFO_MSG)");
    return;
  }
  // Each section is read from the payload's start: its header is part of it.
  TFixedBufferReader reader(payload, length);
  switch (kind.Type) {
  case ConnectionTypeDirectTCP: {
    TDirectTCPInfoSection section;
    if (!UnpackDirectTCPInfoSection(reader, section)) {
      LogDrop("fail to decode packet in channel NETWORK_CHANNEL_ZMX_CONNECTION_INFO_MSG in "
              "DirectTCP section)");
    } else if (UserConnectionManager != nullptr) {
      UserConnectionManager->OnConnectionInfoReceived(section);
    }
    return;
  }
  case ConnectionTypeStun: {
    TStunInfoSection section;
    if (!UnpackStunInfoSection(reader, section)) {
      LogDrop("fail to decode packet in channel NETWORK_CHANNEL_ZMX_CONNECTION_INFO_MSG in Stun "
              "section)");
    } else if (UserConnectionManager != nullptr) {
      UserConnectionManager->OnConnectionInfoReceived(section);
    }
    return;
  }
  case ConnectionTypeSteam: {
    TSteamInfoSection section;
    if (!UnpackSteamInfoSection(reader, section)) {
      LogDrop("fail to decode packet in channel NETWORK_CHANNEL_ZMX_CONNECTION_INFO_MSG in Steam "
              "section)");
    } else if (UserConnectionManager != nullptr) {
      UserConnectionManager->OnConnectionInfoReceived(section);
    }
    return;
  }
  default:
    LogDrop("ConnectionType unknown or corrupted in NETWORK_CHANNEL_ZMX_CONNECTION_INFO_MSG)");
    return;
  }
}

template <class TSection, class TPacker>
bool TZmxStubPrivate::SendConnectionInfo(const TSection &section, TPacker pack) {
  if (!IsConnected() || ServiceSocket == nullptr) {
    return false;
  }
  std::uint8_t buffer[kSectionBufferSize];
  Network::TFixedBufferWriter writer(buffer, sizeof buffer);
  return pack(writer, section) == Network::kPackSuccess &&
         PacketHelper->SendChannelPacket(*ServiceSocket, NETWORK_CHANNEL_ZMX_CONNECTION_INFO_MSG,
                                         buffer, static_cast<std::uint16_t>(writer.GetPosition()));
}

bool TZmxStubPrivate::SendSteamConnectionInfo(const TSteamInfoSection &info) {
  return SendConnectionInfo(info, &PackSteamInfoSection);
}

bool TZmxStubPrivate::SendDirectTCPConnectionInfo(const TDirectTCPInfoSection &info) {
  return SendConnectionInfo(info, &PackDirectTCPInfoSection);
}

bool TZmxStubPrivate::SendStunConnectionInfo(const TStunInfoSection &info) {
  return SendConnectionInfo(info, &PackStunInfoSection);
}

bool TZmxStubPrivate::SendPacketToUser(ZmxUserId user, std::uint32_t sessionId,
                                       const Network::TNetworkPacket &packet, std::uint32_t flags) {
  return UserConnectionManager != nullptr &&
         UserConnectionManager->SendPacket(user, sessionId, packet.GetChannel(),
                                           packet.GetPayload(), packet.GetLength(), flags);
}

bool TZmxStubPrivate::SendPacketTo(std::uint32_t sessionId, std::int32_t target,
                                   const Network::TNetworkPacket &packet, std::uint32_t flags) {
  ZmxUserId user = kBroadcastUserId;
  if (target != -1) {
    user =
        SessionManager != nullptr ? SessionManager->GetUserId(sessionId, target) : kInvalidUserId;
    if (user == kInvalidUserId) {
      LogError("TZmxStubPrivate::SendPacketTo(session id : " + std::to_string(sessionId) +
               ", target id : " + std::to_string(target) +
               ") -> Failed (reason : target not found)");
      return false;
    }
  }
  return SendPacketToUser(user, sessionId, packet, flags);
}

bool TZmxStubPrivate::ReceivePacketFromUserSocket(ZmxUserId user, std::uint32_t sessionId,
                                                  const Network::TNetworkPacket &packet) {
  if (UserManager == nullptr || !UserManager->IsUserInSession(user, sessionId)) {
    LogError("TZmxStubPrivate::ReceivePacketFromUserSocket() -> Drop packet (reason : user " +
             std::to_string(user) + " has not access to session " + std::to_string(sessionId) +
             ")");
    return true;
  }
  const std::int32_t sessionPlayerId = UserManager->GetSessionPlayerId(user, sessionId);
  if (sessionPlayerId == -1) {
    LogError("TZmxStubPrivate::ReceivePacketFromUserSocket() -> Drop packet (reason : user "
             "session Id not found for " +
             std::to_string(user) + " in session " + std::to_string(sessionId) + ")");
    return true;
  }
  if (Listener != nullptr) {
    Listener->OnPacketReceivedFromUser(sessionId, sessionPlayerId, user, packet);
  }
  return true;
}

void TZmxStubPrivate::OnRelayWaitList(const TZmxRelayWaitList &waitList) {
  if (Listener != nullptr) {
    Listener->OnRelayWaitList(waitList);
  }
}

void TZmxStubPrivate::OnRelayControlMessage(std::uint32_t sessionId) {
  if (Listener != nullptr) {
    Listener->OnRelayControlMessage(sessionId);
  }
}

void TZmxStubPrivate::OnRelayEvent() {
  if (Listener != nullptr) {
    Listener->OnRelayEvent();
  }
}

bool TZmxStubPrivate::InternalAddPlayer(std::uint32_t sessionId, ZmxUserId user,
                                        std::int32_t sessionPlayerId, bool isSelf, bool viaRelay) {
  LogInfo("TZmxStubPrivate::InternalAddPlayer(sessionId : " + std::to_string(sessionId) +
          ", zmxUserId : " + std::to_string(user) + ", playerIdSession : " +
          std::to_string(sessionPlayerId) + ", isSelf : " + std::to_string(isSelf) +
          ", isConnectedToRelay : " + std::to_string(viaRelay) + ")");
  const bool added = SessionManager->AddNewUser(sessionId, user, sessionPlayerId, isSelf, viaRelay);
  const TZmxInternalSession *session = SessionManager->FindSession(sessionId);
  const bool waiting = session != nullptr && session->IsLocalUserWaiting();
  return added && (isSelf || !waiting);
}

bool TZmxStubPrivate::InternalRemovePlayer(std::uint32_t sessionId, std::int32_t sessionPlayerId) {
  LogInfo("TZmxStubPrivate::InternalRemovePlayer(sessionId : " + std::to_string(sessionId) +
          ", playerIdSession : " + std::to_string(sessionPlayerId) + ")");
  const TZmxInternalSession *session = SessionManager->FindSession(sessionId);
  const bool waiting = session != nullptr && session->IsLocalUserWaiting();
  return SessionManager->RemoveUser(sessionId, sessionPlayerId) && !waiting;
}

bool TZmxStubPrivate::SendGameResult(std::uint32_t sessionId,
                                     const Network::TNetworkPacket &packet) {
  if (SessionManager == nullptr || SessionManager->FindSession(sessionId) == nullptr) {
    LogInfo("TZmxStubPrivate::SendGameResult() -> Unable to send game results, session does not "
            "exist anymore. SessionId: " +
            std::to_string(sessionId));
    return false;
  }
  return UserConnectionManager != nullptr &&
         UserConnectionManager->SendPacketToRelayServer(sessionId, packet);
}

bool TZmxStubPrivate::SendRelayControl(std::uint32_t sessionId, std::uint8_t value) {
  Network::TNetworkPacketRef packet = Network::TNetworkPacket::Create(1, &value);
  packet->SetChannel(NETWORK_CHANNEL_RELAY_CONTROLMSG);
  return SendGameResult(sessionId, *packet);
}

std::uint16_t TZmxStubPrivate::GetNbPlayers(std::uint32_t sessionId) {
  if (!IsConnected() || SessionManager == nullptr) {
    return 0;
  }
  return SessionManager->GetNbPlayers(sessionId);
}

bool TZmxStubPrivate::GetUserNetStats(ZmxUserId user, std::uint32_t &roundTripMilliseconds,
                                      float &lossPercent) {
  return UserManager != nullptr &&
         UserManager->GetUserNetStats(user, roundTripMilliseconds, lossPercent);
}

} // namespace Qelvane::ZMX
