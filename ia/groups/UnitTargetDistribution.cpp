#include "ia/groups/UnitTargetDistribution.h"

#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {

void DistributeUnitsOverTargets(const evector<TBaseUnite *> &units,
                                const evector<TBaseUnite *> &candidates,
                                const IUnitTargetChoiceLookup &lookup,
                                evector<TBaseUnite *> &outTargets,
                                evector<TBaseUniteList> &outLists) {
  for (TBaseUnite *unit : units) {
    if (IUnitTargetChoice *choice = lookup.GetTargetChoice(*unit)) {
      choice->SetCandidates(candidates);
    }
  }
  for (TBaseUnite *unit : units) {
    IUnitTargetChoice *choice = lookup.GetTargetChoice(*unit);
    TBaseUnite *target = choice != nullptr ? choice->ChooseTarget() : nullptr;
    if (target == nullptr) {
      continue;
    }
    std::uint32_t index = 0;
    while (index < outTargets.size() && outTargets[index] != target) {
      ++index;
    }
    if (index == outTargets.size()) {
      outTargets.push_back(target);
      outLists.emplace_back();
    }
    outLists[index].Add(unit);
  }
}

} // namespace Qelvane::IA
