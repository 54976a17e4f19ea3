#include "network/online/zmx/ZmxInternalSession.h"

#include "network/online/zmx/ZmxLog.h"

namespace Qelvane::ZMX {

TZmxInternalSession::TZmxInternalSession(std::uint16_t playerCount, std::int32_t localState)
    : PlayerCount(playerCount), LocalState(localState) {}

TZmxInternalSession::~TZmxInternalSession() {
  CloseRelayConnection();
}

bool TZmxInternalSession::AddUser(ZmxUserId user, std::int32_t sessionPlayerId, bool isSelf) {
  const std::uint16_t before = PlayerCount;
  auto inserted = Players.FindOrInsert(sessionPlayerId);
  if (inserted.Inserted) {
    inserted.Item->second = TZmxSessionPlayer{sessionPlayerId, user};
  }
  if (isSelf) {
    LocalSessionPlayerId = sessionPlayerId;
  }
  PlayerCount = static_cast<std::uint16_t>(Players.size());
  if (PlayerCount == before) {
    LogError("TZmxInternalSession::AddUser() -> failed (reason : Nb player doesn't change)");
    return false;
  }
  return true;
}

bool TZmxInternalSession::RemoveUser(std::int32_t sessionPlayerId, ZmxUserId &user) {
  const auto *entry = Players.Find(sessionPlayerId);
  if (entry == nullptr) {
    return false;
  }
  user = entry->second.UserId;
  Players.Erase(sessionPlayerId);
  PlayerCount = static_cast<std::uint16_t>(Players.size());
  return true;
}

ZmxUserId TZmxInternalSession::GetUserId(std::int32_t sessionPlayerId) const {
  const auto *entry = Players.Find(sessionPlayerId);
  return entry != nullptr ? entry->second.UserId : kInvalidUserId;
}

const std::string *TZmxInternalSession::FindProperty(std::uint32_t key) const {
  const auto *entry = Properties.Find(key);
  return entry != nullptr ? &entry->second : nullptr;
}

void TZmxInternalSession::SetProperty(std::uint32_t key, const std::string &value) {
  Properties.FindOrInsert(key).Item->second = value;
}

void TZmxInternalSession::CloseRelayConnection() {
  if (RelayConnection != nullptr) {
    RelayConnection->Close();
    RelayConnection.reset();
  }
}

bool TZmxInternalSession::IsConnectedToRelay() const {
  return RelayConnection != nullptr && !RelayConnection->IsInvalid();
}

} // namespace Qelvane::ZMX
