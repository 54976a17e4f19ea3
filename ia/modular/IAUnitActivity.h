// What a unit of the computer player is doing within its role (regrouping, defending,
// reconnoitring, idling), with the activities' names for logs and debugging displays, looked up
// by value.
#pragma once

#include <cstdint>

namespace Qelvane::IA {

struct TIAUnitActivity {
  enum Type : std::int32_t {
    Regrp_sleeping,
    Regrp_moving,
    Regrp_waiting,
    Regrp_ready,
    Regrp_attacking,
    Regrp_gohome,
    Defend_Intercept,
    Defend_Kill,
    Defend_WaitingFreeRoad,
    Defend_Waiting_visibility,
    Defend_leaving_ground,
    Defend_Capture,
    Defend_ReturningFromAttack,
    Idle_Bombing,
    Idle_Hiding,
    Reco_IDLE,
    Reco_Looking,
    Reco_Looking_many,
    Reco_LookingOnPath,
    Reco_StayingOutOfRangeFromEnemy,
    Reco_GoingToMissionPosition,
    Reco_SupportingUnit,
    NotDefined,
    Count,
  };
  // The activities' names, by value; callers pass valid values.
  static const char *const kNames[Count];
};

} // namespace Qelvane::IA
