#include "ia/states/CoverTerrainChooser.h"

#include "ia/gameplay/UniteDescriptor.h"
#include "ia/modules/Company.h"
#include "ia/phases/KordaneTerrain.h"
#include "ia/phases/KordaneTerrainsManager.h"

#include <array>

namespace Qelvane::IA {

namespace {

const TKordaneTerrain *CoverTerrainOf(std::uint32_t identifier) {
  const TKordaneTerrainsManager *registry = TKordaneTerrainsManager::GetInstance();
  return registry != nullptr ? registry->GetTerrain(identifier) : nullptr;
}

using TCoverProperty = float TKordaneTerrain::*;

// Walks the admitted candidates other than `current` in list order and takes each one that
// beats the bound, which then becomes its value; lower wins when `lowerIsBetter`.
TTerrainChoice CoverBestCandidate(const TUniteDescriptor *kind, const TKordaneTerrain *current,
                                  std::span<const std::uint32_t> terrains,
                                  TCoverProperty property, float bound, bool lowerIsBetter) {
  TTerrainChoice choice;
  for (std::uint32_t identifier : terrains) {
    const TKordaneTerrain *terrain = CoverTerrainOf(identifier);
    if (terrain == nullptr || terrain == current ||
        !TCoverTerrainChooser::Admits(kind, *terrain)) {
      continue;
    }
    const float value = terrain->*property;
    if (lowerIsBetter ? value < bound : value > bound) {
      choice = {true, terrain};
      bound = value;
    }
  }
  return choice;
}

} // namespace

bool TCoverTerrainChooser::Admits(const TUniteDescriptor *kind, const TKordaneTerrain &terrain) {
  return kind == nullptr || kind->CanMoveOnTerrain(terrain.GetMask());
}

TTerrainChoice TCoverTerrainChooser::ChooseConcealingTerrain(
    const TUniteDescriptor *kind, std::span<const std::uint32_t> terrains) {
  return CoverBestCandidate(kind, nullptr, terrains,
                            &TKordaneTerrain::DissimulationModifierGroundGround, 0.0f, false);
}

TTerrainChoice TCoverTerrainChooser::ChooseCoverTerrain(const ICoverTerrainUnit &unit,
                                                        bool ignoreCurrent,
                                                        std::span<const std::uint32_t> terrains) {
  if (terrains.empty() || unit.HasStatus(kStatusSheltered) ||
      unit.HasStatus(kStatusShelteredOther)) {
    return {};
  }
  const TKordaneTerrain *current = ignoreCurrent ? nullptr : unit.GetCurrentTerrain();
  const TCompany *company = unit.GetCompany();
  if (company == nullptr || !company->HasUnitWithFlag(kStatusInCombat)) {
    const TCoverProperty property = &TKordaneTerrain::DissimulationModifierGroundGround;
    return CoverBestCandidate(unit.GetDescriptor(), current, terrains, property,
                              current != nullptr ? current->*property : 0.0f, false);
  }
  std::array<float, kDamageCells> damage{};
  company->SumRecentDamage(damage);
  float ap = 0.0f;
  for (std::size_t cell = kFirstAPCell; cell < kDamageCells; ++cell) {
    ap += damage[cell];
  }
  const float he = damage[kHECell];
  TCoverProperty property;
  if (unit.HasStatus(kStatusInfantry)) {
    property = damage[kBulletCell] > he ? &TKordaneTerrain::DamageModifierBulletInfantry
                                        : &TKordaneTerrain::DamageModifierHEInfantry;
  } else {
    property = ap > he ? &TKordaneTerrain::DamageModifierAPVehicle
                       : &TKordaneTerrain::DamageModifierHEVehicle;
  }
  return CoverBestCandidate(unit.GetDescriptor(), current, terrains, property,
                            current != nullptr ? current->*property : 0.0f, true);
}

} // namespace Qelvane::IA
