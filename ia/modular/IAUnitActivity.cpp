#include "ia/modular/IAUnitActivity.h"

namespace Qelvane::IA {

const char *const TIAUnitActivity::kNames[TIAUnitActivity::Count] = {
    "Regrp_sleeping",
    "Regrp_moving",
    "Regrp_waiting",
    "Regrp_ready",
    "Regrp_attacking",
    "Regrp_gohome",
    "Defend_Intercept",
    "Defend_Kill",
    "Defend_WaitingFreeRoad",
    "Defend_Waiting_visibility",
    "Defend_leaving_ground",
    "Defend_Capture",
    "Defend_ReturningFromAttack",
    "Idle_Bombing",
    "Idle_Hiding",
    "Reco_IDLE",
    "Reco_Looking",
    "Reco_Looking_many",
    "Reco_LookingOnPath",
    "Reco_StayingOutOfRangeFromEnemy",
    "Reco_GoingToMissionPosition",
    "Reco_SupportingUnit",
    "NotDefined",
};

} // namespace Qelvane::IA
