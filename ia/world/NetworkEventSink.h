// Where the command manager hands every turn it executes: the records of (turn, player) commands
// in execution order and the mask of players who left at that turn. The replay recorder is the
// sink of a battle that is recorded.
#pragma once

#include "ia/world/NetworkEventListener.h"

#include <cstdint>
#include <span>

namespace Qelvane::IA {

// One player's commands for one turn, as the manager's turn table keeps them.
struct TNetworkCommandRecord {
  std::int32_t Turn = 0;
  std::int32_t Player = 0;
  TNetworkActionList Commands;
};

class TNetworkEventSink {
public:
  virtual ~TNetworkEventSink() = default;
  // An executed turn: the players who left (bit per player id) and the turn's records sorted by
  // player. The commands stay the manager's.
  virtual void RecordTurn(std::int32_t turn, std::uint32_t leftPlayers,
                          std::span<const TNetworkCommandRecord> entries) = 0;
};

} // namespace Qelvane::IA
