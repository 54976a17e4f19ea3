// A player the local player shares at least one session with (the local player included): the
// sessions it is in, with its id in each and the transport chosen for each, the numbering of the
// reliable packets exchanged with it, and, for a remote player, one connection state per
// transport. Users belong to the user manager, which makes one at the first session the player
// shares and destroys it when the last one ends.
#pragma once

#include "network/online/zmx/UserConnectionInfo.h"
#include "network/online/zmx/ZmxTypes.h"

#include "core/runtime/FastHashMap.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Qelvane::ZMX {

class IZmxUserConnectionManager;

// The user's place in one session.
struct TZmxUserSession {
  std::int32_t SessionPlayerId = -1;
  ConnectionType Type = ConnectionTypeInvalid;
};

class TZmxUser {
public:
  // The ping given by the net statistics when no transport carries the user.
  static constexpr std::uint32_t kUnknownRoundTrip = 9999;
  // The loss given then, in percent.
  static constexpr float kUnknownLossPercent = 100.0f;

  // A user without sessions. A remote user gets one connection state per transport from the
  // connection manager (Steam first, then direct TCP, STUN and relay); the local user, or a user
  // made without a manager, has none.
  TZmxUser(ZmxUserId id, bool isLocalUser, IZmxUserConnectionManager *connections);
  // Logs the user's end and, while usage tracking runs, the average ping of every transport.
  ~TZmxUser();
  TZmxUser(const TZmxUser &) = delete;
  TZmxUser &operator=(const TZmxUser &) = delete;

  ZmxUserId GetId() const { return Id; }
  bool IsLocalUser() const { return LocalUser; }

  // Records the session unless it is known (a known one keeps its player id and transport), then
  // tells every connection state; true.
  bool AddSession(std::uint32_t sessionId, std::int32_t sessionPlayerId);
  // Forgets the session (telling every connection state) when it is known; true when the user is
  // left without any session.
  bool RemoveSession(std::uint32_t sessionId);
  bool HasSession(std::uint32_t sessionId) const { return Sessions.Contains(sessionId); }
  // The user's id in the session, -1 when unknown.
  std::int32_t GetSessionPlayerId(std::uint32_t sessionId) const;
  // The transport used in the session; Invalid when the session is unknown.
  ConnectionType GetConnectionType(std::uint32_t sessionId) const;
  // Records the transport chosen for a known session; false for an unknown one.
  bool SetConnectionType(std::uint32_t sessionId, ConnectionType type);
  const TFastHashMap<std::uint32_t, TZmxUserSession> &GetSessions() const { return Sessions; }

  // The round trip and loss of the first session whose transport has a connection state: true
  // then; false with 9999 ms and 100 % when no session has one.
  bool GetNetStats(std::uint32_t &roundTripMilliseconds, float &lossPercent) const;

  // The connection state of a transport; null for Invalid or a user without one.
  IUserConnectionInfo *GetConnectionInfo(std::int32_t type) const;
  // Marks the transport failed for the user (nothing without a state for it).
  void MarkConnectionFailed(std::int32_t type);

  // The id of the next reliable packet to the user, counted up.
  std::uint32_t TakeNextPacketIdToSend() { return NextPacketIdToSend++; }
  std::uint32_t GetNextPacketIdToSend() const { return NextPacketIdToSend; }
  std::uint32_t GetNextPacketIdExpected() const { return NextPacketIdExpected; }
  // A reliable packet of the user was handed on in order.
  void OnExpectedPacketDelivered() { ++NextPacketIdExpected; }

private:
  ZmxUserId Id;
  bool LocalUser;
  std::uint32_t NextPacketIdToSend = 0;
  std::uint32_t NextPacketIdExpected = 0;
  TFastHashMap<std::uint32_t, TZmxUserSession> Sessions;
  std::array<std::unique_ptr<IUserConnectionInfo>, kConnectionTypeCount> ConnectionInfos;
};

} // namespace Qelvane::ZMX
