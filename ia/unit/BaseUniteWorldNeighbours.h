// The world's end-of-tick passes connected to base units: the unit hooks of TWorldNeighbours
// resolved through the unit identifier bank. A creation request builds the unit through its kind
// (the side's creation hook makes the object) and runs the base unit's creation sequence; the
// kill passes run the gameplay kill (successor, side's list, kill flag, VirtualKillUnit) and the
// logic kill (the functional kill); the unit's remains (its modules, its handle, the object) are
// released after the passes, so a handle is never reused within the tick. A world given these
// neighbours runs its units; the recording defaults of the other entries stay as they are.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/world/WorldNeighbours.h"

#include <cstdint>
#include <utility>

namespace Qelvane::IA {

class TBaseUnite;
class TModularUnitInstance;

class TBaseUniteWorldNeighbours : public TWorldNeighbours {
public:
  // The creation kind the requests use: the side's spawn hook makes the unit object.
  static constexpr std::int32_t kCreationKindSpawned = 15;

  void CreateUnit(const TIACreateUniteMessage &message) override;
  bool IsUnitAlive(TModularUnitId unit) override;
  bool IsUnitInWorld(TModularUnitId unit) override;
  void AddUnitToWorld(TModularUnitId unit, std::int32_t mode) override;
  void RemoveUnitFromWorld(TModularUnitId unit, std::int32_t mode) override;
  void KillUnitGameplay(TModularUnitId unit, std::int32_t reason) override;
  void VirtualKillUnit(TModularUnitId unit) override;
  void MarkUnitKilled(TModularUnitId unit) override;
  void DiscardUnit(TModularUnitId unit) override;
  void ReleaseUnitRemains(TModularUnitId unit) override;
  std::int32_t GetUnitTeamNumber(TModularUnitId unit) override;
  void SetUnitTeam(TModularUnitId unit, TTeam *team) override;
  // The state-machine pass (orders and events to the state machines, the service's rows, the
  // deletion of ended states); other passes stay recorded.
  void RunUpdaterPass(const char *pass) override;
  // The current signal-buffering scope performs what it recorded.
  void FlushSignals() override;

protected:
  // The live object under the handle; null when none.
  static TModularUnitInstance *Resolve(TModularUnitId unit);
  static TBaseUnite *ResolveBase(TModularUnitId unit);

private:
  // Gameplay kills of the current pass: handle and reason, until VirtualKillUnit uses them.
  evector<std::pair<TModularUnitId, std::int32_t>> Reasons;
};

} // namespace Qelvane::IA
