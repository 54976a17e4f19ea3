#include "ia/teams/RepresentativeArmy.h"

#include "core/runtime/FastHashMap.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/teams/Army.h"
#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {
namespace {

// No choice yet: any positive sum beats it.
constexpr float kRepresentativeNoChoice = -1.0f;

struct TRepresentativeChoice {
  const TUniteDescriptor *Kind = nullptr;
  float Value = kRepresentativeNoChoice;
};

// The two kinds with the largest summed prices, chosen in unit-list order.
void RepresentativeChooseFromUnits(const TBaseUniteList &units, TRepresentativeChoice &first,
                                   TRepresentativeChoice &second) {
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  TFastHashMap<const TUniteDescriptor *, float> sums;
  for (std::uint32_t i = 0; i < units.GetCount(); ++i) {
    const TBaseUnite *unit = units[i];
    const TUniteDescriptor *kind = unit != nullptr ? unit->GetUniteDescriptor() : nullptr;
    if (kind == nullptr || !kind->HasWeaponDescriptor() ||
        kind->HasFlag(TUniteDescriptor::kFlagBatiment)) {
      continue;
    }
    float &sum = sums.FindOrInsert(kind).Item->second;
    sum += float(kind->GetPriceForLevel(services.GetExperienceLevel(*unit), nullptr));
    if (sum > first.Value) {
      if (first.Kind != kind) {
        second = first;
        first.Kind = kind;
      }
      first.Value = sum;
    } else if (sum > second.Value) {
      second.Kind = kind;
      second.Value = sum;
    }
  }
}

} // namespace

void ComputeRepresentativeArmy(TArmy &army, const TBaseUniteList &units,
                               const IRepresentativeArmyTechnologies &technologies) {
  army.Clear();
  TRepresentativeChoice first, second;
  RepresentativeChooseFromUnits(units, first, second);
  if (first.Kind != nullptr) {
    army.Add(first.Kind, 1.0f);
    if (second.Kind != nullptr) {
      army.Add(second.Kind, 1.0f);
    }
    return;
  }
  for (const TUniteDescriptor *kind : technologies.GetAvailableUnits()) {
    if (kind != nullptr && kind->HasWeaponDescriptor() && !technologies.HasTechnologyLeft(kind)) {
      army.Add(kind, 1.0f);
    }
  }
  if (!army.IsEmpty()) {
    return;
  }
  for (std::int32_t type : kRepresentativeFactoryTypes) {
    const TUniteDescriptor *cheapest = nullptr;
    std::int32_t cheapestPrice = 0;
    for (const TUniteDescriptor *kind : technologies.GetAllUnitsByFactoryType(type)) {
      if (kind == nullptr || !kind->HasWeaponDescriptor() ||
          technologies.MeetsAvailableTechnology(kind)) {
        continue;
      }
      const std::int32_t price = kind->GetPriceForLevel(0, nullptr);
      if (cheapest == nullptr || price < cheapestPrice) {
        cheapest = kind;
        cheapestPrice = price;
      }
    }
    if (cheapest != nullptr) {
      army.Add(cheapest, 1.0f);
    }
  }
}

} // namespace Qelvane::IA
