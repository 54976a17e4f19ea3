// The root state of a unit whose fuel ran out: it stops the unit (a flying helicopter lands
// first), keeps firing at the target of a Shoot or Voir order from where it stands, and gives way
// to the ordinary root state as soon as fuel is back. A unit that can neither stop nor land is
// destroyed. The unit's company hears when the unit runs dry and when it is refuelled.
#pragma once

#include "ia/states/UniteState.h"

#include <cstdint>

namespace Qelvane::IA {

class TUniteStateKordane_StandOutOfFuel : public TUniteState {
public:
  // The kill reason of a unit that stands out of fuel.
  static constexpr std::int32_t kOutOfFuelKillReason = 10;
  // The update row of unit states.
  static constexpr std::uint32_t kUpdateRow = 0;

  explicit TUniteStateKordane_StandOutOfFuel(IUnitStateStack *module);
  ~TUniteStateKordane_StandOutOfFuel() override;

  // Joins the update row, stops or lands the unit; the company hears of it, or the unit is
  // destroyed when it can do neither.
  void Start() override;
  // Each tick: back to the root state once refuelled, else keep firing.
  void OnTick() override;
  // A deployable command unit on the ground deploys out of fuel.
  void OnOrderFinished() override;
  // A new DoNothing is reported to the company; every order is held.
  bool Execute() override;
  // The company hears that the unit is refuelled; the update row is left.
  void OnLeave() override;

  // DoNothing, then stop (land for a flying helicopter); false when the unit must be destroyed.
  bool LandOrStop();
  // Fuel back: the root state takes this state's place (true).
  bool CheckRefuelled();
  // On top and under a Shoot or Voir order with a living target: a still shoot at it.
  void ShootWhileOutOfFuel();

private:
  void LeaveRow();
  void StopAndCheck(TBaseUnite &unit);

  bool InRow = false;
};

} // namespace Qelvane::IA
