#include "network/online/zmx/LibEventLogging.h"

#include "network/transport/NetworkHooks.h"

#include <event2/event.h>

#include <cstdlib>

namespace Qelvane::ZMX {
namespace {

void OnLibEventLog(int severity, const char *message) {
  Network::NetworkLog(LibEventLogSeverity(severity), message != nullptr ? message : "");
}

} // namespace

std::int32_t LibEventLogSeverity(int libEventSeverity) {
  switch (libEventSeverity) {
  case EVENT_LOG_WARN:
    return Network::kLogWarning;
  case EVENT_LOG_ERR:
    return Network::kLogError;
  default:
    return Network::kLogInformation;
  }
}

std::string LibEventFatalText(int error) {
  return "LibEvent Fatal Error " + std::to_string(error) + ", you will be disconnected !";
}

void OnLibEventFatalError(int error) {
  Network::NetworkLog(Network::kLogSevere, LibEventFatalText(error).c_str());
  std::abort();
}

void InstallLibEventCallbacks() {
  event_set_log_callback(&OnLibEventLog);
  event_set_fatal_callback(&OnLibEventFatalError);
}

} // namespace Qelvane::ZMX
