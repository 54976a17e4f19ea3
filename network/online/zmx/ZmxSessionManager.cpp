#include "network/online/zmx/ZmxSessionManager.h"

#include "network/online/zmx/PrivateStub.h"
#include "network/online/zmx/ZmxLog.h"
#include "network/online/zmx/ZmxStubComponents.h"
#include "network/online/zmx/ZmxUserManager.h"
#include "network/transport/OperationWithTimeOutManager.h"

namespace Qelvane::ZMX {

TZmxSessionManager::TZmxSessionManager(TZmxUserManager &users, IPrivateStub &stub)
    : Users(users), Stub(stub) {}

TZmxSessionManager::~TZmxSessionManager() {
  Clear();
}

bool TZmxSessionManager::AddSession(std::uint32_t sessionId, std::int32_t localState) {
  auto inserted = Sessions.FindOrInsert(sessionId);
  if (!inserted.Inserted) {
    return false;
  }
  inserted.Item->second = std::make_unique<TZmxInternalSession>(0, localState);
  return true;
}

bool TZmxSessionManager::AddRefreshedSession(std::uint32_t sessionId, std::uint16_t playerCount) {
  auto inserted = RefreshedSessions.FindOrInsert(sessionId);
  if (!inserted.Inserted) {
    return false;
  }
  inserted.Item->second =
      std::make_unique<TZmxInternalSession>(playerCount, ZmxLocalUserState::Entered);
  return true;
}

void TZmxSessionManager::DestroySession(std::unique_ptr<TZmxInternalSession> session) {
  if (session->RelayOperation != -1) {
    Stub.GetOperationManager()->KillOperation(session->RelayOperation);
    session->RelayOperation = -1;
  }
  session->Closing = true;
  session->CloseRelayConnection();
}

bool TZmxSessionManager::RemoveSession(std::uint32_t sessionId) {
  auto *entry = Sessions.Find(sessionId);
  if (entry == nullptr) {
    return false;
  }
  std::unique_ptr<TZmxInternalSession> session = std::move(entry->second);
  Sessions.Erase(sessionId);
  for (const auto &player : session->GetPlayers()) {
    Users.RemoveUser(player.second.UserId, sessionId, player.second.SessionPlayerId);
  }
  DestroySession(std::move(session));
  return true;
}

void TZmxSessionManager::ClearRefreshedSessions() {
  TSessionMap sessions = std::move(RefreshedSessions);
  RefreshedSessions.Clear();
  for (auto &entry : sessions) {
    DestroySession(std::move(entry.second));
  }
}

void TZmxSessionManager::Clear() {
  evector<std::uint32_t> ids;
  CollectSessionIds(ids);
  for (std::uint32_t id : ids) {
    RemoveSession(id);
  }
  ClearRefreshedSessions();
}

void TZmxSessionManager::CollectSessionIds(evector<std::uint32_t> &ids) const {
  for (const auto &entry : Sessions) {
    ids.push_back(entry.first);
  }
}

TZmxInternalSession *TZmxSessionManager::FindSession(std::uint32_t sessionId) const {
  const auto *entry = Sessions.Find(sessionId);
  return entry != nullptr ? entry->second.get() : nullptr;
}

TZmxInternalSession *TZmxSessionManager::FindAnySession(std::uint32_t sessionId) const {
  if (TZmxInternalSession *session = FindSession(sessionId)) {
    return session;
  }
  const auto *entry = RefreshedSessions.Find(sessionId);
  return entry != nullptr ? entry->second.get() : nullptr;
}

bool TZmxSessionManager::ChangeSessionOwner(std::uint32_t sessionId, std::int32_t sessionPlayerId) {
  TZmxInternalSession *session = FindSession(sessionId);
  if (session == nullptr) {
    LogError("TZmxSessionManager::ChangeSessionOwner() -> Failed (reason : session not found, "
             "session id : " +
             std::to_string(sessionId) + ")");
    return false;
  }
  session->SetHostSessionPlayerId(sessionPlayerId);
  return session->GetLocalSessionPlayerId() == sessionPlayerId;
}

void TZmxSessionManager::SetLocalUserCurrentState(std::uint32_t sessionId, std::int32_t state) {
  TZmxInternalSession *session = FindSession(sessionId);
  if (session == nullptr) {
    LogError("TZmxSessionManager::SetLocalUserCurrentState() -> Failed (reason : session not "
             "found, session id : " +
             std::to_string(sessionId) + ")");
    return;
  }
  session->SetLocalState(state);
}

std::int32_t TZmxSessionManager::GetLocalUserCurrentState(std::uint32_t sessionId) const {
  const TZmxInternalSession *session = FindSession(sessionId);
  return session != nullptr ? session->GetLocalState() : -1;
}

std::int32_t TZmxSessionManager::GetLocalSessionPlayerId(std::uint32_t sessionId) const {
  const TZmxInternalSession *session = FindSession(sessionId);
  return session != nullptr ? session->GetLocalSessionPlayerId() : -1;
}

std::uint16_t TZmxSessionManager::GetNbPlayers(std::uint32_t sessionId) const {
  const TZmxInternalSession *session = FindAnySession(sessionId);
  if (session == nullptr) {
    LogError("TZmxSessionManager::GetNbPlayers(" + std::to_string(sessionId) +
             ") failed (reason : Session not found)");
    return 0;
  }
  return session->GetPlayerCount();
}

void TZmxSessionManager::GetProperty(std::uint32_t sessionId, std::uint32_t key,
                                     std::string &value) const {
  value.clear();
  const TZmxInternalSession *session = FindAnySession(sessionId);
  if (session == nullptr) {
    LogError("TZmxSessionManager::GetProperty(" + std::to_string(sessionId) +
             ") failed (reason : Session not found)");
    return;
  }
  if (const std::string *found = session->FindProperty(key)) {
    value = *found;
  }
}

bool TZmxSessionManager::ChangeProperty(std::uint32_t sessionId, std::uint32_t key,
                                        const std::string &value) {
  TZmxInternalSession *session = FindAnySession(sessionId);
  if (session == nullptr) {
    LogInfo("TZmxSessionManager::ChangeProperty(" + std::to_string(sessionId) +
            ") failed (reason : Session not found)");
    return false;
  }
  session->SetProperty(key, value);
  return true;
}

bool TZmxSessionManager::HasPlayer(std::uint32_t sessionId, std::int32_t sessionPlayerId) const {
  const TZmxInternalSession *session = FindSession(sessionId);
  return session != nullptr && session->HasPlayer(sessionPlayerId);
}

ZmxUserId TZmxSessionManager::GetUserId(std::uint32_t sessionId,
                                        std::int32_t sessionPlayerId) const {
  const TZmxInternalSession *session = FindSession(sessionId);
  return session != nullptr ? session->GetUserId(sessionPlayerId) : kInvalidUserId;
}

const TZmxSessionPlayers *TZmxSessionManager::GetPlayers(std::uint32_t sessionId) const {
  const TZmxInternalSession *session = FindSession(sessionId);
  return session != nullptr ? &session->GetPlayers() : nullptr;
}

bool TZmxSessionManager::IsConnectedToRelay(std::uint32_t sessionId) const {
  const TZmxInternalSession *session = FindSession(sessionId);
  return session != nullptr && session->IsConnectedToRelay();
}

void TZmxSessionManager::SetRelayServer(std::uint32_t sessionId, std::uint32_t address,
                                        std::uint16_t port) {
  TZmxInternalSession *session = FindSession(sessionId);
  if (session == nullptr) {
    return;
  }
  session->RelayAddress = address;
  session->RelayPort = port;
  ConnectToRelayIFN(sessionId);
}

void TZmxSessionManager::ConnectToRelayIFN(std::uint32_t sessionId) {
  TZmxInternalSession *session = FindSession(sessionId);
  if (session == nullptr) {
    return;
  }
  LogInfo("TZmxSessionManager::ConnectToRelayIFN() -> Starting connection to relay in session " +
          std::to_string(sessionId));
  if (session->RelayAddress == 0 || session->RelayPort == 0) {
    return;
  }
  if (IZmxUserConnectionManager *connections = Stub.GetUserConnectionManager()) {
    session->RelayOperation = connections->LaunchRelayConnection(
        sessionId, session->RelayAddress, session->RelayPort, kRelayConnectTimeOutMilliseconds);
  }
}

bool TZmxSessionManager::OnConnectToRelayServerResult(
    std::uint32_t sessionId, std::unique_ptr<Network::TNativeSocket> connection,
    std::int32_t result) {
  LogInfo(std::string("TZmxSessionManager::OnConnectToRelayServerResult() -> Result ") +
          ZmxOperationResultName(result) + " for session " + std::to_string(sessionId));
  TZmxInternalSession *session = FindSession(sessionId);
  const bool keep =
      session != nullptr && result == ZmxOperationResult::Success && connection != nullptr;
  if (!keep) {
    if (connection != nullptr) {
      connection->Close();
    }
  } else {
    session->CloseRelayConnection();
    session->RelayConnection = std::move(connection);
  }
  if (session != nullptr) {
    session->RelayOperation = -1;
  }
  return keep;
}

void TZmxSessionManager::OnPlayerRouteChanged(std::uint32_t sessionId, std::int32_t sessionPlayerId,
                                              bool viaRelay) {
  const ZmxUserId user = GetUserId(sessionId, sessionPlayerId);
  if (user == kInvalidUserId) {
    return;
  }
  if (IZmxUserConnectionManager *connections = Stub.GetUserConnectionManager()) {
    connections->SetUserConnectedToRelay(user, sessionId, viaRelay);
  }
}

bool TZmxSessionManager::AddNewUser(std::uint32_t sessionId, ZmxUserId user,
                                    std::int32_t sessionPlayerId, bool isSelf, bool viaRelay) {
  TZmxInternalSession *session = FindSession(sessionId);
  if (session == nullptr) {
    LogInfo("TZmxSessionManager::AddNewUser(" + std::to_string(sessionId) +
            ") -> Failed (reason : Session not found)");
    return false;
  }
  if (!session->AddUser(user, sessionPlayerId, isSelf) ||
      !Users.AddUser(user, sessionId, sessionPlayerId)) {
    return false;
  }
  if (!isSelf) {
    if (IZmxUserConnectionManager *connections = Stub.GetUserConnectionManager()) {
      connections->SetUserConnectedToRelay(user, sessionId, viaRelay);
    }
  }
  return true;
}

bool TZmxSessionManager::RemoveUser(std::uint32_t sessionId, std::int32_t sessionPlayerId) {
  TZmxInternalSession *session = FindSession(sessionId);
  ZmxUserId user = kInvalidUserId;
  if (session == nullptr || !session->RemoveUser(sessionPlayerId, user)) {
    return false;
  }
  return Users.RemoveUser(user, sessionId, sessionPlayerId);
}

} // namespace Qelvane::ZMX
