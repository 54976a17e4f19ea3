#include "ia/world/ReplayInfoBlock.h"

#include "core/runtime/LittleEndian.h"
#include "ia/world/MatchMakingSession.h"

#include <algorithm>
#include <cstring>

namespace Qelvane::IA {
namespace {

// The session keeps flags above its player count.
constexpr std::uint32_t kReplayPlayerCountMask = 0x07FFFFFFu;
// Head fields after the tick.
constexpr std::uint32_t kReplaySizeOffset = 0;
constexpr std::uint32_t kReplayCountOffset = 8;
constexpr std::uint32_t kReplaySessionValueOffset = 12;
constexpr std::uint32_t kReplaySetting66Offset = 16;
constexpr std::uint32_t kReplaySetting65Offset = 20;
constexpr std::uint32_t kReplaySetting6BOffset = 28;
constexpr std::uint32_t kReplaySetting6AOffset = 32;
// Player record fields after the name.
constexpr std::uint32_t kReplayProperty1Offset = 136;
constexpr std::uint32_t kReplayProperty3Offset = 152;

} // namespace

void TReplayInfoBlock::Build(const TReplaySessionInfo &session,
                             const evector<std::string_view> &names, std::int32_t tick) {
  Bytes.fill(0);
  const std::uint32_t players =
      std::min({session.PlayerCount & kReplayPlayerCountMask, kMaxPlayers,
                std::uint32_t(session.Players.size())});
  Put(kReplaySizeOffset, kSize);
  Put(kReplayCountOffset, players);
  Put(kReplaySessionValueOffset, session.SessionValue);
  Put(kReplaySetting66Offset, std::uint32_t(session.Setting66));
  Put(kReplaySetting65Offset, std::uint32_t(session.Setting65));
  Put(kTickOffset, std::uint32_t(tick));
  Put(kReplaySetting6BOffset, std::uint32_t(session.Setting6B));
  Put(kReplaySetting6AOffset, std::uint32_t(session.Setting6A));
  for (std::uint32_t i = 0; i < players; ++i) {
    const std::uint32_t record = kFirstPlayerOffset + i * kPlayerRecordSize;
    const TReplaySessionPlayer &player = session.Players[i];
    Put64(record, player.Identity);
    if (i < names.size()) {
      const std::size_t length = std::min<std::size_t>(names[i].size(), kNameSize);
      std::memcpy(Bytes.data() + record + kNameOffset, names[i].data(), length);
    }
    Put(record + kReplayProperty1Offset, std::uint32_t(player.Property1));
    Put(record + kReplayProperty3Offset, std::uint32_t(player.Property3));
  }
}

void TReplayInfoBlock::SetTick(std::int32_t tick) { Put(kTickOffset, std::uint32_t(tick)); }

void TReplayInfoBlock::Put(std::uint32_t offset, std::uint32_t value) {
  StoreLittleEndian32(Bytes.data() + offset, value);
}

void TReplayInfoBlock::Put64(std::uint32_t offset, std::uint64_t value) {
  Put(offset, std::uint32_t(value));
  Put(offset + 4, std::uint32_t(value >> 32));
}

} // namespace Qelvane::IA
