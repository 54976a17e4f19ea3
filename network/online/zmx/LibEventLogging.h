// libevent's own messages in the network log: warnings become problems of severity 1, errors of
// severity 2, the rest information. libevent's fatal errors cannot be survived (its 2.1 callback
// must not return), so the fatal callback logs at severity 3 and aborts, which the crash handler
// reports.
#pragma once

#include <cstdint>
#include <string>

namespace Qelvane::ZMX {

// Installs the log and fatal-error callbacks (process-wide; installing again changes nothing).
void InstallLibEventCallbacks();
// The severity of a libevent message of that libevent severity.
std::int32_t LibEventLogSeverity(int libEventSeverity);
// The fatal error's log line.
std::string LibEventFatalText(int error);
// The fatal-error callback: logs and aborts.
[[noreturn]] void OnLibEventFatalError(int error);

} // namespace Qelvane::ZMX
