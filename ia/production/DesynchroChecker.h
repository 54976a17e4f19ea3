// The desynchronisation checker: the 16-byte digest of the simulation that every peer puts in its
// turn packet, so that peers whose simulations drifted apart notice it at the next compared turn.
// The digest covers the world's deterministic state (the state digest of the world: tick, random
// generator, databases, sides, due tasks, pending messages), each side's player option, and the
// world's save sequence without what belongs to one peer (the command manager's block, the local
// side, the local deck), which would make every peer differ.
#pragma once

#include "core/runtime/MD5Digest.h"
#include "ia/world/NetworkEventSink.h"

#include <cstdint>
#include <span>

namespace Qelvane::IA {

class TDesynchroChecker {
public:
  // The process's checker.
  static TDesynchroChecker &GetInstance();

  // The digest of the current world (that of an empty state when there is no world).
  MD5Digest GetDigest() const;

  // Called after a turn whose digests differed; the dump itself is the debug tools' business.
  void OnDesynchronisation(std::int32_t localPlayer) { LastDesynchronisedPlayer = localPlayer; }
  // Called for every executed turn that is not negative.
  void OnTurnProcessed(std::int32_t turn, std::span<const TNetworkCommandRecord> entries) {
    (void)entries;
    LastProcessedTurn = turn;
  }
  // The local player id of the last desynchronisation; -1 before any.
  std::int32_t GetLastDesynchronisedPlayer() const { return LastDesynchronisedPlayer; }
  std::int32_t GetLastProcessedTurn() const { return LastProcessedTurn; }

  // Script-visible, never set by the engine.
  bool AllowDeterministicCode = false;

private:
  std::int32_t LastDesynchronisedPlayer = -1;
  std::int32_t LastProcessedTurn = -1;
};

} // namespace Qelvane::IA
