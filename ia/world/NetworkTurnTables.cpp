#include "ia/world/NetworkTurnTables.h"

#include <algorithm>

namespace Qelvane::IA {
namespace {

template <class R> bool TurnTableLess(const R &record, std::int32_t turn, std::int32_t player) {
  return record.Turn != turn ? record.Turn < turn : record.Player < player;
}

template <class V> auto TurnTableFind(V &table, std::int32_t turn, std::int32_t player) {
  return std::partition_point(table.begin(), table.end(), [turn, player](const auto &record) {
    return TurnTableLess(record, turn, player);
  });
}

template <class V> auto TurnTableRange(V &table, std::int32_t turn) {
  auto first = std::partition_point(table.begin(), table.end(),
                                    [turn](const auto &record) { return record.Turn < turn; });
  auto last = std::partition_point(first, table.end(),
                                   [turn](const auto &record) { return record.Turn == turn; });
  return std::make_pair(first, last);
}

} // namespace

bool TNetworkTurnTables::InsertDigest(std::int32_t turn, std::int32_t player,
                                      const MD5Digest &digest) {
  auto at = TurnTableFind(Digests, turn, player);
  if (at != Digests.end() && at->Turn == turn && at->Player == player) {
    return false;
  }
  Digests.insert(at, TNetworkDigestRecord{turn, player, digest});
  return true;
}

std::span<const TNetworkDigestRecord> TNetworkTurnTables::GetDigests(std::int32_t turn) const {
  auto [first, last] = TurnTableRange(Digests, turn);
  return {first, last};
}

void TNetworkTurnTables::EraseDigests(std::int32_t turn) {
  auto [first, last] = TurnTableRange(Digests, turn);
  Digests.erase(first, last);
}

void TNetworkTurnTables::EraseDigestsOfPlayer(std::int32_t player) {
  std::erase_if(Digests,
                [player](const TNetworkDigestRecord &record) { return record.Player == player; });
}

void TNetworkTurnTables::AppendCommands(std::int32_t turn, std::int32_t player,
                                        TNetworkActionList &commands) {
  if (commands.empty()) {
    return;
  }
  auto at = TurnTableFind(Commands, turn, player);
  if (at == Commands.end() || at->Turn != turn || at->Player != player) {
    at = Commands.insert(at, TNetworkCommandRecord{turn, player, {}});
  }
  for (std::unique_ptr<TNetworkAction> &command : commands) {
    at->Commands.push_back(std::move(command));
  }
  commands.Clear();
}

std::span<TNetworkCommandRecord> TNetworkTurnTables::GetCommands(std::int32_t turn) {
  auto [first, last] = TurnTableRange(Commands, turn);
  return {first, last};
}

void TNetworkTurnTables::EraseCommands(std::int32_t turn) {
  auto [first, last] = TurnTableRange(Commands, turn);
  Commands.erase(first, last);
}

void TNetworkTurnTables::Clear() {
  Digests.clear();
  Commands.clear();
}

} // namespace Qelvane::IA
