#include "ia/modular/TargetFinderComportementAuto.h"

#include "ia/gameplay/UniteDescriptor.h"
#include "ia/unit/BaseUnite.h"

#include <algorithm>

namespace Qelvane::IA {
namespace {

float ComportementAutoSearchValue(const TBaseUnite *unit) {
  float value = TTargetFinderComportementAuto::kMinimumSearchValue;
  const TUniteDescriptor *kind = unit != nullptr ? unit->GetUniteDescriptor() : nullptr;
  if (kind != nullptr) {
    value = std::max(value, kind->GetMaxRange());
  }
  return value;
}

} // namespace

TTargetFinderComportementAuto::TTargetFinderComportementAuto(TBaseUnite *unit)
    : TTargetFinder(unit, ComportementAutoSearchValue(unit)) {}

bool TTargetFinderComportementAuto::AcceptCandidate(TBaseUnite *unit) {
  const TBaseUnite *searcher = GetFinderOwner();
  if (unit == nullptr || searcher == nullptr) {
    return false;
  }
  return TBaseUniteNeighbours::Get().AreEnemies(unit->GetTeam(), searcher->GetTeam()) &&
         unit->IsVisibleForTeam(searcher->GetTeam());
}

} // namespace Qelvane::IA
