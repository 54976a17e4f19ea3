// The first state of a unit: a unit made inside a building first leaves it; then the state
// gives way to the unit's root state.
#pragma once

#include "ia/states/UniteState.h"

namespace Qelvane::IA {

class TUniteStateKordane_InitUnit : public TUniteState {
public:
  explicit TUniteStateKordane_InitUnit(IUnitStateStack *module);
  bool IsIdle() const override { return true; }
  // Inside a building: pushes and enters the exit; otherwise becomes the root state.
  void Start() override;
  // The exit ended: becomes the root state.
  void OnOrderFinished() override { BecomeRoot(); }

private:
  void BecomeRoot();
};

// The first state of a company: it gives way to the company's root state at once.
class TUniteStateKordane_InitCompany : public TModularUnitState {
public:
  explicit TUniteStateKordane_InitCompany(IUnitStateStack *module);
  bool IsIdle() const override { return true; }
  // Replaces itself by the company root state and enters it.
  void OnEnter() override;
};

} // namespace Qelvane::IA
