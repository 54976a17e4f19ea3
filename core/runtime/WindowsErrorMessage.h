#pragma once
// Texts of system error codes for messages that name a failed system call. The codes are those of
// the platform (errno values here).
#include "core/runtime/QelString.h"

#include <cstdint>

namespace Qelvane {

// The system's text for the code; "Unable to retrieve windows error message" when it has none.
TQelString<char> GetWindowsErrorMessage(uint32_t code);
// The same for the calling thread's last error.
TQelString<char> GetLastWindowsErrorMessage();

} // namespace Qelvane
