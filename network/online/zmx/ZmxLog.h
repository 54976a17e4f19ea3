// The online client's log lines, by the gravity its messages are written with: information,
// an error (severity 1) or a fatal problem (severity 2). They go through the network layer's log
// hook, which counts every line of severity 1 and above.
#pragma once

#include "network/transport/NetworkHooks.h"

#include <string>

namespace Qelvane::ZMX {

// An information line.
inline void LogInfo(const std::string &text) {
  Network::NetworkLog(Network::kLogInformation, text.c_str());
}
// An error line (severity 1, counted).
inline void LogError(const std::string &text) {
  Network::NetworkLog(Network::kLogWarning, text.c_str());
}
// A fatal line (severity 2, counted).
inline void LogFatal(const std::string &text) {
  Network::NetworkLog(Network::kLogError, text.c_str());
}

} // namespace Qelvane::ZMX
