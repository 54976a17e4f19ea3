// Durations as libevent takes them, for the sources of the transport layer that call libevent
// (never included by headers of other areas).
#pragma once

#include <event2/util.h>

#include <cstdint>

namespace Qelvane::Network {

// The duration of that many milliseconds.
inline timeval TimevalFromMilliseconds(std::uint32_t milliseconds) {
  constexpr std::uint32_t kMillisecondsPerSecond = 1000;
  constexpr std::uint32_t kMicrosecondsPerMillisecond = 1000;
  return timeval{static_cast<time_t>(milliseconds / kMillisecondsPerSecond),
                 static_cast<suseconds_t>((milliseconds % kMillisecondsPerSecond) *
                                          kMicrosecondsPerMillisecond)};
}

} // namespace Qelvane::Network
