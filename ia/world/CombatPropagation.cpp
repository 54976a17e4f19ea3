#include "ia/world/CombatPropagation.h"

#include "ia/unit/BaseUnite.h"

#include <algorithm>

namespace Qelvane::IA {

void TPropageVoisinageEnCombatGeoDbCallback::SetRequest(const TBaseUnite *unit,
                                                        const TTeam *side, float x, float y,
                                                        float radius) {
  Unit = unit;
  Side = side;
  Query.X = x;
  Query.Y = y;
  Query.Radius = radius;
  Query.Callback = this;
}

void TPropageVoisinageEnCombatGeoDbCallback::OnResults(const TUnitList &units) {
  const TBaseUniteNeighbours &neighbours = TBaseUniteNeighbours::Get();
  for (TBaseUnite *found : units) {
    if (found == Unit || found->GetGroupeCombat() == nullptr ||
        !neighbours.AreAllied(found->GetTeam(), Side)) {
      continue;
    }
    if (std::find(Collected.begin(), Collected.end(), found) == Collected.end()) {
      Collected.push_back(found);
    }
  }
}

bool TCombatPropagation::SwitchOn() {
  return TBaseUniteNeighbours::Get().GetTunable(kSwitchName) != 0.0f;
}

void TCombatPropagation::RegisterUnitInCombat(TBaseUnite *unit) {
  if (unit == nullptr || !SwitchOn()) {
    return;
  }
  const Vector3 position = unit->GetPosition3D();
  TEntry entry;
  entry.Unit = unit;
  entry.Side = unit->GetTeam();
  entry.X = position.x;
  entry.Y = position.y;
  Entries.push_back(entry);
}

void TCombatPropagation::Step(const TGeoDBWithTimer *geoDB) {
  if (!SwitchOn()) {
    return;
  }
  const float radius = TBaseUniteNeighbours::Get().GetTunable(kRadiusName);
  // Registrations made by the notices below belong to the next step.
  std::vector<TEntry> entries;
  entries.swap(Entries);
  TPropageVoisinageEnCombatGeoDbCallback callback;
  if (geoDB != nullptr) {
    for (const TEntry &entry : entries) {
      callback.SetRequest(entry.Unit.Get(), entry.Side, entry.X, entry.Y, radius);
      geoDB->FindWithCallback(TGeoDBWithTimer::kGridA, callback.GetQuery());
    }
  }
  for (TBaseUnite *unit : callback.GetCollected()) {
    if (IUnitCombatGroup *combat = unit->GetGroupeCombat()) {
      combat->OnCombatNearby();
    }
  }
}

} // namespace Qelvane::IA
