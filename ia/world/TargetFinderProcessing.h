// The target finding of the units, run by the world in passes of 1.5 s: each tick a slice of the
// units first lets their turrets choose targets; then, unit by unit, the order states stacked in
// the unit's state machine hear that the pass reached the unit (the root state checks the fuel
// and tries the automatic behaviour there), the unit's own updates follow, and last the unit
// chooses what to face. The turret search and the unit's updates belong to other parts of the
// simulation (turrets); they reach this processing through ITargetFindingSteps, called in slice
// order.
#pragma once

#include "ia/world/SlicedProcessing.h"

namespace Qelvane::IA {

// The per-unit steps of a target-finding slice.
class ITargetFindingSteps {
public:
  virtual ~ITargetFindingSteps() = default;
  // The unit's turret set chooses its targets (or clears them when switched off).
  virtual void SearchTurretTargets(TBaseUnite &unit) = 0;
  // The unit's own updates, once its states have heard of the pass.
  virtual void UpdateTargetFinding(TBaseUnite &unit) = 0;
};

class TTargetFinderProcessing final : public TIA_SlicedProcessing_OnBaseUnite {
public:
  // Every unit is visited once per this many seconds.
  static constexpr float kPassSeconds = 1.5f;

  // Null: no turret search and no unit updates; the states still hear of the pass.
  void SetSteps(ITargetFindingSteps *steps) { Steps = steps; }

  float GetPassDuration() const override { return kPassSeconds; }
  // Turrets of every unit of the slice first; then, unit by unit in slice order, its state
  // machine's target-finding pass and its updates.
  void ProcessSlice(float seconds, TBaseUniteList &slice) override;
  void AfterSlice(float) override {}

private:
  ITargetFindingSteps *Steps = nullptr;
};

} // namespace Qelvane::IA
