// The stub's table of users: every player that shares at least one session with the local player,
// the local player included, by service id. The session manager adds a user's session when the
// player joins one and removes it when the player leaves; the user lives while it has a session.
#pragma once

#include "network/online/zmx/ZmxUser.h"

#include "core/runtime/FastHashMap.h"

#include <cstdint>
#include <memory>

namespace Qelvane::ZMX {

class IPrivateStub;

class TZmxUserManager {
public:
  // Works for the stub (not owned), which gives the local user's id and the connection manager.
  explicit TZmxUserManager(IPrivateStub &stub);
  // Destroys the users left.
  ~TZmxUserManager();
  TZmxUserManager(const TZmxUserManager &) = delete;
  TZmxUserManager &operator=(const TZmxUserManager &) = delete;

  // Makes the user when it is new (telling the connection manager of a remote one), then adds
  // the session to it. False (logged) for the invalid and the broadcast id.
  bool AddUser(ZmxUserId user, std::uint32_t sessionId, std::int32_t sessionPlayerId);
  // Removes the session from the user, and the user once it has none left (the connection manager
  // hears of a remote one first). False for an unknown user and (logged) for the invalid and the
  // broadcast id. The player id is not needed.
  bool RemoveUser(ZmxUserId user, std::uint32_t sessionId, std::int32_t sessionPlayerId);
  // The user's round trip and loss (see TZmxUser::GetNetStats); false (logged, outputs untouched)
  // for an unknown user.
  bool GetUserNetStats(ZmxUserId user, std::uint32_t &roundTripMilliseconds, float &lossPercent);
  // The user, or null.
  TZmxUser *FindUser(ZmxUserId user) const;
  // True when the user exists and is in the session.
  bool IsUserInSession(ZmxUserId user, std::uint32_t sessionId) const;
  // The user's id in the session, -1 when the user or the session is unknown.
  std::int32_t GetSessionPlayerId(ZmxUserId user, std::uint32_t sessionId) const;
  // Destroys every user without telling the connection manager (it shuts down with the stub).
  void RemoveAllUsers();
  std::uint32_t GetUserCount() const { return Users.size(); }

private:
  IPrivateStub &Stub;
  TFastHashMap<ZmxUserId, std::unique_ptr<TZmxUser>, ZmxUserIdHash> Users;
};

} // namespace Qelvane::ZMX
