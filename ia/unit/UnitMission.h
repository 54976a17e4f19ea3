// What a unit knows of the computer opponent's mission that holds it: only how to call it off.
// Missions set and clear the unit's link themselves; the unit never owns its mission.
#pragma once

namespace Qelvane::IA {

class IUnitMission {
public:
  virtual ~IUnitMission() = default;
  // Calls the mission off for its units.
  virtual void Cancel() = 0;
};

} // namespace Qelvane::IA
