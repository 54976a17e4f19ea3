#include "ia/world/WorldNetworkActions.h"

#include "ia/Team.h"
#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/world/World.h"

namespace Qelvane::IA {

const TSaveableDatabase *TWorldNetworkActions::GetNetworkableDatabase() const {
  return &World.GetNetworkPersistenceDatabase();
}

std::int32_t TWorldNetworkActions::GetCurrentPhaseKind() const {
  return World.GetCurrentGamePhaseType();
}

void TWorldNetworkActions::PlayerSurrender(TTeam *side, std::uint8_t flag) {
  World.PlayerSurrender(side, flag);
}

void TWorldNetworkActions::SetOptionPlayer(TTeam &side, std::int32_t value) {
  side.SetPlayerOption(value);
}

void TWorldNetworkActions::CountUnitCommand(TTeam &side) { side.GetBookkeeping()->CountAction(); }

void TWorldNetworkActions::PostKillGameplayMessage(const TIAKillGameplayMessage &message) {
  if (TMaskorrMessageDispatcher *dispatcher = TMaskorrMessageDispatcher::GetInstance()) {
    dispatcher->Post(message, false);
  }
}

} // namespace Qelvane::IA
