#include "network/online/zmx/ZmxUserManager.h"

#include "network/online/zmx/PrivateStub.h"
#include "network/online/zmx/ZmxLog.h"
#include "network/online/zmx/ZmxStubComponents.h"

#include <string>

namespace Qelvane::ZMX {

TZmxUserManager::TZmxUserManager(IPrivateStub &stub) : Stub(stub) {}

TZmxUserManager::~TZmxUserManager() {
  RemoveAllUsers();
}

bool TZmxUserManager::AddUser(ZmxUserId user, std::uint32_t sessionId,
                              std::int32_t sessionPlayerId) {
  if (user == kInvalidUserId) {
    LogError("TZmxUserManager::AddUser() -> Failed (reason : invalid ZmxUserId)");
    return false;
  }
  if (user == kBroadcastUserId) {
    LogError("TZmxUserManager::AddUser() -> Failed (reason : cannot use broadcase Id)");
    return false;
  }
  TZmxUser *found = FindUser(user);
  if (found == nullptr) {
    const bool local = user == *Stub.GetOwnUserId();
    IZmxUserConnectionManager *connections = Stub.GetUserConnectionManager();
    auto created = std::make_unique<TZmxUser>(user, local, connections);
    found = created.get();
    Users.FindOrInsert(user).Item->second = std::move(created);
    if (!local && connections != nullptr) {
      connections->OnUserAdded(*found);
    }
  }
  return found->AddSession(sessionId, sessionPlayerId);
}

bool TZmxUserManager::RemoveUser(ZmxUserId user, std::uint32_t sessionId, std::int32_t) {
  if (user == kInvalidUserId) {
    LogError("TZmxUserManager::RemoveUser() -> Failed (reason : invalid ZmxUserId)");
    return false;
  }
  if (user == kBroadcastUserId) {
    LogError("TZmxUserManager::RemoveUser() -> Failed (reason : cannot remove broadcast Id)");
    return false;
  }
  TZmxUser *found = FindUser(user);
  if (found == nullptr) {
    return false;
  }
  if (!found->RemoveSession(sessionId)) {
    return true;
  }
  Stub.SetTrafficLoggerValue(*found);
  if (!found->IsLocalUser()) {
    if (IZmxUserConnectionManager *connections = Stub.GetUserConnectionManager()) {
      connections->OnUserRemoved(*found);
    }
  }
  Users.Erase(user);
  return true;
}

bool TZmxUserManager::GetUserNetStats(ZmxUserId user, std::uint32_t &roundTripMilliseconds,
                                      float &lossPercent) {
  const TZmxUser *found = FindUser(user);
  if (found == nullptr) {
    LogError("TZmxUserManager::GetUserNetStats() -> Failed (reason : user id not found : " +
             std::to_string(user) + ")");
    return false;
  }
  return found->GetNetStats(roundTripMilliseconds, lossPercent);
}

TZmxUser *TZmxUserManager::FindUser(ZmxUserId user) const {
  const auto *entry = Users.Find(user);
  return entry != nullptr ? entry->second.get() : nullptr;
}

bool TZmxUserManager::IsUserInSession(ZmxUserId user, std::uint32_t sessionId) const {
  const TZmxUser *found = FindUser(user);
  return found != nullptr && found->HasSession(sessionId);
}

std::int32_t TZmxUserManager::GetSessionPlayerId(ZmxUserId user, std::uint32_t sessionId) const {
  const TZmxUser *found = FindUser(user);
  return found != nullptr ? found->GetSessionPlayerId(sessionId) : -1;
}

void TZmxUserManager::RemoveAllUsers() {
  for (auto &entry : Users) {
    Stub.SetTrafficLoggerValue(*entry.second);
    entry.second.reset();
  }
  Users.Clear();
}

} // namespace Qelvane::ZMX
