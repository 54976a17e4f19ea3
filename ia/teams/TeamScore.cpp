// A side's score: the points its units' kills and its money changes earn, kept by the side and by
// its alliance.
#include "ia/Team.h"
#include "ia/modules/AlliancesManager.h"
#include "ia/rules/GameRules.h"

namespace Qelvane::IA {

void TTeam::AddScore(std::int32_t points, const Vector3 &position, std::int32_t reason) {
  (void)position;
  const TGameRules *rules = TGameRules::Current();
  if (rules != nullptr && !rules->IsScoreTypeValid(reason)) {
    return;
  }
  Score += points;
  if (AlliancesManager::TAlliancesManager *table =
          AlliancesManager::TAlliancesManager::GetInstance()) {
    table->AddScoreToAlliance(AllianceNum, points);
  }
}

} // namespace Qelvane::IA
