// The set-up of a battle as the native game flow builds it: its sides, each with its team and
// alliance numbers, its role, its networkable id, and its current state and player option. The
// flow writes it at the head of what must rebuild the same battle (a saved game, a replay), and a
// flow built from it has the same sides under the same ids, so that the saved references to them
// resolve. Later set-ups add units and computer players.
#pragma once

#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

class TSaveWriter;
class TStreamSaveReader;

// What a side is in the battle.
enum class EGameFlowSideRole : std::uint8_t {
  Player,        // a playing side, entered in the side list
  Surrendered,   // the four special sides...
  Neutral,
  EnemyWithAll,
  AlliedWithAll,
  Count
};

struct TGameFlowSide {
  std::int32_t TeamNumber = 0;
  std::int32_t AllianceNum = 0;
  EGameFlowSideRole Role = EGameFlowSideRole::Player;
  // The side's networkable id; 0 asks for a new one.
  std::int32_t ObjectId = 0;
  std::int32_t State = 0;
  std::int32_t PlayerOption = 0;
};

class TGameFlowSetUp {
public:
  // Team numbers run from 0 to 31, so a battle has at most this many sides.
  static constexpr std::uint32_t kMaxSides = 32;
  // Bytes of a saved side.
  static constexpr std::uint32_t kSideBytes = 21;

  // The flow's standard battle: players 0 and 1 (alliances 0 and 1, active), the first local,
  // and the special sides 28 to 31.
  static TGameFlowSetUp MakeStandard();

  // The side count, each side (team, alliance, role byte, id, state, option), then the index of
  // the local side (-1 for none).
  void Write(TSaveWriter &writer) const;
  // Reads what Write wrote; false, and the set-up unusable, for bytes that describe no battle: a
  // count beyond 32 or the bytes left, a role out of range or a special role twice, a team number
  // outside 0 to 31 or twice, an id that is negative or given twice, a local side that is not a
  // player.
  bool Read(TStreamSaveReader &reader);

  evector<TGameFlowSide> Sides;
  std::int32_t LocalSide = -1;
};

} // namespace Qelvane::IA
