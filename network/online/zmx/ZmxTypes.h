// The small shared vocabulary of the online service client: user ids, the transports between
// players, the stub's connection status and the result and reason codes that the service and the
// client's operations speak, with the names log lines print for them.
#pragma once

#include "core/runtime/HashWrap.h"

#include <cstdint>

namespace Qelvane::ZMX {

// A user's id at the service.
using ZmxUserId = std::uint64_t;
// Stands for every other player of a session; never a user.
inline constexpr ZmxUserId kBroadcastUserId = 0;
// No user, or an id not known yet.
inline constexpr ZmxUserId kInvalidUserId = ~ZmxUserId{0};

// The hash of a user id in the client's tables: both halves count.
struct ZmxUserIdHash {
  std::uint32_t operator()(ZmxUserId id) const {
    return HashWrap::CombineHashes(HashWrap::HashInteger32(static_cast<std::uint32_t>(id)),
                                   HashWrap::HashInteger32(static_cast<std::uint32_t>(id >> 32)));
  }
};

// The transport between two players, in order of preference.
enum ConnectionType : std::int32_t {
  ConnectionTypeDirectTCP = 0,
  ConnectionTypeStun = 1,
  ConnectionTypeSteam = 2,
  ConnectionTypeRelay = 3,
  ConnectionTypeInvalid = 4,
};
// Transports with a per-user state (the connection types below Invalid).
inline constexpr std::int32_t kConnectionTypeCount = ConnectionTypeInvalid;
// "DirectTCP", "Stun", "Steam", "Relay", or "Invalid" for any other value.
const char *ConnectionTypeText(std::int32_t type);

namespace ZmxConnectionStatus {
enum Type : std::int32_t { Disconnected = 0, Connecting = 1, Connected = 2 };
}

// Results of the client's operations (the connect result is Success or Unspecified).
namespace ZmxOperationResult {
enum Type : std::int32_t {
  Success = 0,
  Refused = 1,
  ConnectionLost = 2,
  NotAvailable = 3,
  TimeOut = 4,
  Full = 5,
  AlreadyInSession = 6,
  InvalidUserName = 7,
  AlreadyConnected = 8,
  InvalidSessionInfo = 9,
  UserDiconnectRequest = 10,
  Kicked = 11,
  InvalidLobbyType = 12,
  Unspecified = 14,
};
}
// The result's name in log lines; "Unspecified" for codes without one.
const char *ZmxOperationResultName(std::int32_t result);

// Why the client is disconnected from the service: the param of the service's disconnection
// message, the detail of a failed connect, the reason reported to the listener.
namespace ZmxDisconnectionReason {
enum Type : std::int32_t {
  ConnectionLost = 0,
  IdReclaimed = 1,
  IdentificationTimeout = 2,
  IncorrectIdentification = 3,
  IncorrectVersion = 4,
  AccesToGameDenied = 5,
  DatabaseError = 6,
  ServerShutdown = 7,
  UserRequest = 8,
  AdminKicked = 9,
  // Reported when the connection comes up, and the detail of a connect without a refusal code.
  Unspecified = 10,
};
}
// The reason's name in log lines; "Unspecified" for 10 and every unknown code.
const char *ZmxDisconnectionReasonName(std::int32_t reason);

// Why the local user left a lobby.
namespace ZmxLeaveReason {
enum Type : std::int32_t {
  LocalUserRequestLeave = 0,
  Kicked = 1,
  Disconnected = 2,
  // The whole client lost the service: the listener hears of the disconnection instead.
  ConnectionLost = 3,
  CannotForwardPacketToUser = 4,
};
}
// The reason's name in log lines; "Undefined Reason" for unknown codes.
const char *ZmxLeaveReasonName(std::int32_t reason);

} // namespace Qelvane::ZMX
