// The desynchronisation checker: the 16-byte digest of the simulation that every peer puts in its
// turn packet, so that peers whose simulations drifted apart notice it at the next compared turn.
// The digest covers the world's deterministic state (the state digest of the world: tick, random
// generator, databases, sides, due tasks, pending messages), each side's player option, and the
// world's own save sequence when one is installed; nothing that belongs to one peer (the local
// side, the command manager, the local deck) goes in, or every peer would differ.
#pragma once

#include "core/runtime/MD5Digest.h"
#include "ia/world/NetworkEventSink.h"

#include <cstdint>
#include <span>

namespace Qelvane::IA {

class TCrcSaveWriter;
class TWorld;

class TDesynchroChecker {
public:
  // Writes the world's saved sequence (without what belongs to one peer) into the digest.
  using TWorldSequenceWriter = void (*)(TCrcSaveWriter &writer, const TWorld &world);

  // The process's checker.
  static TDesynchroChecker &GetInstance();

  // The digest of the current world (that of an empty state when there is no world).
  MD5Digest GetDigest() const;
  // The world sequence written into every digest from now on; null: none.
  void SetWorldSequenceWriter(TWorldSequenceWriter writer) { SequenceWriter = writer; }
  TWorldSequenceWriter GetWorldSequenceWriter() const { return SequenceWriter; }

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
  TWorldSequenceWriter SequenceWriter = nullptr;
  std::int32_t LastDesynchronisedPlayer = -1;
  std::int32_t LastProcessedTurn = -1;
};

} // namespace Qelvane::IA
