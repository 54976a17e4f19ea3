// The replay information block: a fixed 1336-byte record of who played a match, built from the
// match-making session and kept by the world, which hands it to the save of a replay or of a
// saved game. Readers of replays show the players from it, so its layout is fixed: a 56-byte
// head and room for 8 player records of 160 bytes.
#pragma once

#include "core/runtime/Vector.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Qelvane::IA {

struct TReplaySessionInfo;

class TReplayInfoBlock {
public:
  // The block's size, also its first field.
  static constexpr std::uint32_t kSize = 1336;
  // Where the player records start, and each record's size.
  static constexpr std::uint32_t kFirstPlayerOffset = 56;
  static constexpr std::uint32_t kPlayerRecordSize = 160;
  // The records the block has room for.
  static constexpr std::uint32_t kMaxPlayers = 8;
  // The tick field, rewritten when a game is saved with the block.
  static constexpr std::uint32_t kTickOffset = 24;
  // The player name's room in a record; a name that fills it has no terminating zero.
  static constexpr std::uint32_t kNameOffset = 8;
  static constexpr std::uint32_t kNameSize = 128;

  // An all-zero block.
  TReplayInfoBlock() { Bytes.fill(0); }

  // Fills the block from the session's figures, the players' names (the world's sides in order;
  // a player without a side has an empty name) and the tick. Players beyond the block's room are
  // left out, and the count field says how many records the block holds.
  void Build(const TReplaySessionInfo &session, const evector<std::string_view> &names,
             std::int32_t tick);
  // Rewrites the tick field.
  void SetTick(std::int32_t tick);
  // The block's bytes.
  const std::array<unsigned char, kSize> &GetBytes() const { return Bytes; }

private:
  void Put(std::uint32_t offset, std::uint32_t value);
  void Put64(std::uint32_t offset, std::uint64_t value);

  std::array<unsigned char, kSize> Bytes;
};

} // namespace Qelvane::IA
