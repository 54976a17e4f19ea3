// Spreads a list of own units over candidate targets the way their weapons would choose: each
// unit's target choice gets the candidates, picks one, and units are grouped by the target they
// picked. The computer opponent's tactical code orders each group at its target.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/unit/BaseUniteList.h"

namespace Qelvane::IA {

class TBaseUnite;

// A unit's target choice as the distribution uses it.
class IUnitTargetChoice {
public:
  virtual ~IUnitTargetChoice() = default;
  // Keeps the candidates (filtered by the choice's own rules) for its next choice.
  virtual void SetCandidates(const evector<TBaseUnite *> &candidates) = 0;
  // The target chosen among the kept candidates; null for none.
  virtual TBaseUnite *ChooseTarget() = 0;
};

// Where a unit's target choice lives; null for a unit without one.
class IUnitTargetChoiceLookup {
public:
  virtual ~IUnitTargetChoiceLookup() = default;
  virtual IUnitTargetChoice *GetTargetChoice(TBaseUnite &unit) const = 0;
};

// Gives every unit with a target choice the candidates, then appends each unit, in input order,
// to the list of the target it chose (a new target and list at the end when first chosen). Units
// without a choice or choosing nothing are left out.
void DistributeUnitsOverTargets(const evector<TBaseUnite *> &units,
                                const evector<TBaseUnite *> &candidates,
                                const IUnitTargetChoiceLookup &lookup,
                                evector<TBaseUnite *> &outTargets,
                                evector<TBaseUniteList> &outLists);

} // namespace Qelvane::IA
