// Texts of the system's error codes (errno values), for diagnostics that name a failed call.
#pragma once

#include <string>

namespace Qelvane::Platform {

// The system's text for an error code; false when the system has none for that code.
bool GetSystemErrorText(int code, std::string &text);

// The calling thread's last system error code.
int LastSystemErrorCode();

} // namespace Qelvane::Platform
