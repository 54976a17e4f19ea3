#include "ia/gameflow/GameFlowSetUp.h"

#include "ia/Team.h"
#include "ia/gameflow/NativeGameFlow.h"
#include "ia/save/StreamSaveReader.h"

#include <bitset>

namespace Qelvane::IA {

TGameFlowSetUp TGameFlowSetUp::MakeStandard() {
  TGameFlowSetUp setUp;
  using Flow = TNativeGameFlow;
  setUp.Sides = {
      {Flow::kFirstSide, 0, EGameFlowSideRole::Player, 0, TTeam::kStateActive, 0},
      {Flow::kSecondSide, 1, EGameFlowSideRole::Player, 0, TTeam::kStateActive, 0},
      {Flow::kSurrenderedSide, 0, EGameFlowSideRole::Surrendered, 0, 0, 0},
      {Flow::kNeutralSide, 0, EGameFlowSideRole::Neutral, 0, 0, 0},
      {Flow::kEnemyWithAllSide, 0, EGameFlowSideRole::EnemyWithAll, 0, 0, 0},
      {Flow::kAlliedWithAllSide, 0, EGameFlowSideRole::AlliedWithAll, 0, 0, 0},
  };
  setUp.LocalSide = 0;
  return setUp;
}

void TGameFlowSetUp::Write(TSaveWriter &writer) const {
  writer.WriteValue<std::uint32_t>(Sides.size());
  for (const TGameFlowSide &side : Sides) {
    writer.WriteValue<std::int32_t>(side.TeamNumber);
    writer.WriteValue<std::int32_t>(side.AllianceNum);
    writer.WriteValue<std::uint8_t>(std::uint8_t(side.Role));
    writer.WriteValue<std::int32_t>(side.ObjectId);
    writer.WriteValue<std::int32_t>(side.State);
    writer.WriteValue<std::int32_t>(side.PlayerOption);
  }
  writer.WriteValue<std::int32_t>(LocalSide);
}

bool TGameFlowSetUp::Read(TStreamSaveReader &reader) {
  Sides.Clear();
  const std::int32_t count = reader.ReadValue<std::int32_t>();
  if (count > std::int32_t(kMaxSides) || !reader.CheckCount(count, kSideBytes)) {
    reader.MarkFailed();
    return false;
  }
  std::bitset<kMaxSides> teams;
  std::bitset<std::size_t(EGameFlowSideRole::Count)> specials;
  evector<std::int32_t> ids;
  for (std::int32_t i = 0; i < count; ++i) {
    TGameFlowSide side;
    side.TeamNumber = reader.ReadValue<std::int32_t>();
    side.AllianceNum = reader.ReadValue<std::int32_t>();
    const std::uint8_t role = reader.ReadValue<std::uint8_t>();
    side.ObjectId = reader.ReadValue<std::int32_t>();
    side.State = reader.ReadValue<std::int32_t>();
    side.PlayerOption = reader.ReadValue<std::int32_t>();
    side.Role = EGameFlowSideRole(role);
    const bool special = side.Role != EGameFlowSideRole::Player;
    if (role >= std::uint8_t(EGameFlowSideRole::Count) || side.TeamNumber < 0 ||
        side.TeamNumber >= std::int32_t(kMaxSides) || teams.test(std::size_t(side.TeamNumber)) ||
        (special && specials.test(role)) || side.ObjectId < 0 ||
        (side.ObjectId != 0 && ids.Contains(side.ObjectId))) {
      reader.MarkFailed();
      return false;
    }
    teams.set(std::size_t(side.TeamNumber));
    if (special) {
      specials.set(role);
    }
    ids.push_back(side.ObjectId);
    Sides.push_back(side);
  }
  LocalSide = reader.ReadValue<std::int32_t>();
  if (reader.HasFailed() || LocalSide < -1 || LocalSide >= count ||
      (LocalSide >= 0 && Sides[LocalSide].Role != EGameFlowSideRole::Player)) {
    reader.MarkFailed();
    return false;
  }
  return true;
}

} // namespace Qelvane::IA
