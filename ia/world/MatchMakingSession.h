// What the world reads of the network engine's match-making session to record who played a
// match. The session lives with the network engine on the main thread; it copies the figures
// under its own lock, so that the simulation thread never reads a session being changed. The
// session's meanings of its settings and player properties are its own: the world only copies
// them.
#pragma once

#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

// A player of the session as the replay information records it.
struct TReplaySessionPlayer {
  // The value the session builds from the player's string property 50.
  std::uint64_t Identity = 0;
  // The player's property 1, after the session's value conversion.
  std::int32_t Property1 = 0;
  // The player's property 3.
  std::int32_t Property3 = 0;
};

// The session's figures, read at one time.
struct TReplaySessionInfo {
  // The session's player count (its low 27 bits are kept).
  std::uint32_t PlayerCount = 0;
  // A 32-bit value of the session record.
  std::uint32_t SessionValue = 0;
  // The numeric settings with identifiers 0x66, 0x65, 0x6B and 0x6A.
  std::int32_t Setting66 = 0;
  std::int32_t Setting65 = 0;
  std::int32_t Setting6B = 0;
  std::int32_t Setting6A = 0;
  // The players, in slot order.
  evector<TReplaySessionPlayer> Players;
};

class IMatchMakingSession {
public:
  virtual ~IMatchMakingSession() = default;
  // Copies the session's figures under the session's lock; false when no session exists.
  virtual bool ReadReplayInfo(TReplaySessionInfo &info) const = 0;
};

} // namespace Qelvane::IA
