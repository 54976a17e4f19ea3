#include "network/online/zmx/ZmxTypes.h"

namespace Qelvane::ZMX {
namespace {

template <std::size_t N>
const char *NameOrDefault(const char *const (&names)[N], std::int32_t code, const char *other) {
  return code >= 0 && static_cast<std::size_t>(code) < N ? names[code] : other;
}

} // namespace

const char *ConnectionTypeText(std::int32_t type) {
  static const char *const kNames[] = {"DirectTCP", "Stun", "Steam", "Relay"};
  return NameOrDefault(kNames, type, "Invalid");
}

const char *ZmxOperationResultName(std::int32_t result) {
  static const char *const kNames[] = {"Success",
                                       "Refused",
                                       "ConnectionLost",
                                       "NotAvailable",
                                       "TimeOut",
                                       "Full",
                                       "AlreadyInSession",
                                       "InvalidUserName",
                                       "AlreadyConnected",
                                       "InvalidSessionInfo",
                                       "UserDiconnectRequest",
                                       "Kicked",
                                       "InvalidLobbyType"};
  return NameOrDefault(kNames, result, "Unspecified");
}

const char *ZmxDisconnectionReasonName(std::int32_t reason) {
  static const char *const kNames[] = {
      "ConnectionLost",   "IdReclaimed",       "IdentificationTimeout", "IncorrectIdentification",
      "IncorrectVersion", "AccesToGameDenied", "DatabaseError",         "ServerShutdown",
      "UserRequest",      "AdminKicked"};
  return NameOrDefault(kNames, reason, "Unspecified");
}

const char *ZmxLeaveReasonName(std::int32_t reason) {
  static const char *const kNames[] = {"LocalUserRequestLeave", "Kicked", "Disconnected",
                                       "ConnectionLost", "CannotForwardPacketToUser"};
  return NameOrDefault(kNames, reason, "Undefined Reason");
}

} // namespace Qelvane::ZMX
