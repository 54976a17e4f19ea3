// The command manager's two turn tables: the digests and the commands received for each
// (turn, player), sorted by turn and then by player, one record per pair. Sorting by player
// makes every peer execute a turn's commands in the same order, whatever order the packets
// arrived in; a turn's records are found with one binary search.
#pragma once

#include "core/runtime/MD5Digest.h"
#include "ia/world/NetworkEventSink.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Qelvane::IA {

struct TNetworkDigestRecord {
  std::int32_t Turn = 0;
  std::int32_t Player = 0;
  MD5Digest Digest;
};

class TNetworkTurnTables {
public:
  // Inserts the digest of (turn, player); false, keeping the first, when one is there already.
  bool InsertDigest(std::int32_t turn, std::int32_t player, const MD5Digest &digest);
  // The digest records of a turn, by player.
  std::span<const TNetworkDigestRecord> GetDigests(std::int32_t turn) const;
  // Erases the digests of a turn.
  void EraseDigests(std::int32_t turn);
  // Erases every digest of a player.
  void EraseDigestsOfPlayer(std::int32_t player);
  const std::vector<TNetworkDigestRecord> &GetDigestTable() const { return Digests; }

  // Appends the commands (taken, the list is left empty) to the record of (turn, player),
  // made when missing; an empty list makes no record.
  void AppendCommands(std::int32_t turn, std::int32_t player, TNetworkActionList &commands);
  // The command records of a turn, by player.
  std::span<TNetworkCommandRecord> GetCommands(std::int32_t turn);
  // Erases the command records of a turn, deleting their commands.
  void EraseCommands(std::int32_t turn);
  const std::vector<TNetworkCommandRecord> &GetCommandTable() const { return Commands; }

  // Empties both tables.
  void Clear();

private:
  std::vector<TNetworkDigestRecord> Digests;
  std::vector<TNetworkCommandRecord> Commands;
};

} // namespace Qelvane::IA
