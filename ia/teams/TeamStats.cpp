#include "ia/teams/TeamStats.h"

#include "ia/orders/NetworkActionWorld.h"
#include "ia/world/World.h"

namespace Qelvane::IA {

void TTeamStats::CountAction() {
  const TWorld *world = TWorld::GetInstance();
  const std::int32_t phaseKind = world != nullptr ? world->GetCurrentGamePhaseType() : 0;
  if (phaseKind != kDeploymentPhaseKind) {
    ++ActionCount;
  }
}

} // namespace Qelvane::IA
