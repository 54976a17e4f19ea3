// Waits on several objects at once, like WaitForMultipleObjects: for any one of them (the first
// available in array order wins) or for all of them taken together atomically.
#pragma once

#include "core/platform/Waitable.h"

namespace Qelvane::Platform {

// Result of WaitForAny when the time ran out.
constexpr int kWaitTimedOut = -1;

// Most objects one wait may name (as on Win32).
constexpr std::uint32_t kMaximumWaitObjects = 64;

// Waits until one of the objects is available and takes it; returns its index (the lowest index
// when several are available), or kWaitTimedOut. A count of 0 or above the maximum returns
// kWaitTimedOut at once.
int WaitForAny(Waitable *const *objects, std::uint32_t count, std::uint32_t milliseconds);

// Waits until every object is available at the same time and takes them all at once (none is taken
// while another is missing); false when the time ran out. The same object may not appear twice.
bool WaitForAll(Waitable *const *objects, std::uint32_t count, std::uint32_t milliseconds);

} // namespace Qelvane::Platform
