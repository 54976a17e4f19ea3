#include "ia/production/DesynchroChecker.h"

#include "ia/Team.h"
#include "ia/gameflow/StateDigest.h"
#include "ia/save/CrcSaveWriter.h"
#include "ia/world/World.h"

namespace Qelvane::IA {
namespace {

// What a missing special side is written as.
constexpr std::int32_t kCheckerNoSide = -1;

void CheckerSideOption(TCrcSaveWriter &writer, const TTeam *side) {
  writer.WriteValue<std::int32_t>(side != nullptr ? side->GetPlayerOption() : kCheckerNoSide);
}

} // namespace

TDesynchroChecker &TDesynchroChecker::GetInstance() {
  static TDesynchroChecker checker;
  return checker;
}

MD5Digest TDesynchroChecker::GetDigest() const {
  TCrcSaveWriter writer;
  const TWorld *world = TWorld::GetInstance();
  if (world == nullptr) {
    return writer.GetDigest();
  }
  WriteStateDigest(writer, *world);
  for (const TTeam *side : world->GetTeamList()) {
    CheckerSideOption(writer, side);
  }
  CheckerSideOption(writer, world->GetCampSurrended());
  CheckerSideOption(writer, world->GetCampNeutre());
  CheckerSideOption(writer, world->GetCampEnemyWithAll());
  CheckerSideOption(writer, world->GetCampAlliedWithAll());
  world->WriteState(writer, EWorldStateScope::SharedByPeers);
  return writer.GetDigest();
}

} // namespace Qelvane::IA
