// The target finding of the units, run by the world in passes of 1.5 s: each tick a slice of the
// units first lets their turrets choose targets, then runs the units' own target-finding updates.
// Both steps belong to other parts of the simulation (turrets, the unit's automatic behaviour);
// they reach this processing through ITargetFindingSteps, called in slice order.
#pragma once

#include "ia/world/SlicedProcessing.h"

namespace Qelvane::IA {

// The per-unit steps of a target-finding slice.
class ITargetFindingSteps {
public:
  virtual ~ITargetFindingSteps() = default;
  // The unit's turret set chooses its targets (or clears them when switched off).
  virtual void SearchTurretTargets(TBaseUnite &unit) = 0;
  // The unit's own target-finding updates.
  virtual void UpdateTargetFinding(TBaseUnite &unit) = 0;
};

class TTargetFinderProcessing final : public TIA_SlicedProcessing_OnBaseUnite {
public:
  // Every unit is visited once per this many seconds.
  static constexpr float kPassSeconds = 1.5f;

  // Null: the slices do nothing.
  void SetSteps(ITargetFindingSteps *steps) { Steps = steps; }

  float GetPassDuration() const override { return kPassSeconds; }
  // Turrets of every unit of the slice first, then every unit's updates, each in slice order.
  void ProcessSlice(float seconds, TBaseUniteList &slice) override;
  void AfterSlice(float) override {}

private:
  ITargetFindingSteps *Steps = nullptr;
};

} // namespace Qelvane::IA
