#include "ia/phases/KordaneTerrainsManager.h"

#include "ia/data/MapInfoVisionCache.h"
#include "ia/phases/KordaneTerrain.h"

#include <algorithm>
#include <bit>

namespace Qelvane::IA {

namespace {
// The slot of mask 0 (types registered with a code outside the fourteen).
constexpr std::int32_t kNoBitSlot = 14;
} // namespace

namespace {

// The registry's terrains as the map caches' signature reads them; none without a registry.
void ListRegisteredTerrainVisibility(evector<TTerrainVisibilityModifiers> &terrains) {
  if (const TKordaneTerrainsManager *manager = TKordaneTerrainsManager::GetInstance()) {
    manager->ListVisibilityModifiers(terrains);
  }
}

} // namespace

// The registry feeds the map caches' signature, so a cache built under other terrain values is
// refused by the game and by the map tool alike.
TKordaneTerrainsManager::TKordaneTerrainsManager() : TSingleton<TKordaneTerrainsManager, 0>(this) {
  SetTerrainVisibilitySource(&ListRegisteredTerrainVisibility);
}

TKordaneTerrainsManager::~TKordaneTerrainsManager() {
  SetTerrainVisibilitySource(nullptr);
}

void TKordaneTerrainsManager::ListVisibilityModifiers(
    evector<TTerrainVisibilityModifiers> &terrains) const {
  for (const TKordaneTerrain *terrain : Terrains) {
    if (terrain != nullptr) {
      terrains.push_back({terrain->DissimulationModifierGroundGround,
                          terrain->DissimulationModifierGroundAir});
    }
  }
}

std::int32_t TKordaneTerrainsManager::SlotOf(std::uint32_t mask) {
  if (mask == 0) {
    return kNoBitSlot;
  }
  if (!std::has_single_bit(mask) || mask >= (1u << kTerrainBitCount)) {
    return -1;
  }
  return std::countr_zero(mask);
}

TKordaneTerrain *TKordaneTerrainsManager::GetTerrain(std::uint32_t mask) const {
  const std::int32_t slot = SlotOf(mask);
  return slot < 0 ? nullptr : Terrains[static_cast<std::size_t>(slot)];
}

float TKordaneTerrainsManager::GetMaxDissimulationModifier(std::int32_t observerKind,
                                                           std::int32_t targetKind) const {
  if (observerKind < 0 || observerKind >= kTerrainUnitKindCount || targetKind < 0 ||
      targetKind >= kTerrainUnitKindCount) {
    return 0.0f;
  }
  return MaxDissimulation[observerKind][targetKind];
}

float TKordaneTerrainsManager::GetMaxHitModifier(std::int32_t kind) const {
  return kind < 0 || kind >= kTerrainUnitKindCount ? 0.0f : MaxHit[kind];
}

std::uint32_t TKordaneTerrainsManager::GetLayerMask(std::int32_t layer) const {
  return layer < 0 || layer >= kLayerCount ? 0u : LayerMasks[static_cast<std::size_t>(layer)];
}

void TKordaneTerrainsManager::RegisterTerrain(TKordaneTerrain &terrain) {
  const std::uint32_t mask = terrain.GetMask();
  Terrains[static_cast<std::size_t>(SlotOf(mask))] = &terrain;
  for (std::int32_t layer = 0; layer < kLayerCount; ++layer) {
    if (terrain.IsInLayer(layer)) {
      LayerMasks[static_cast<std::size_t>(layer)] |= mask;
    }
  }
  RecomputeTables();
}

void TKordaneTerrainsManager::UnregisterTerrain(TKordaneTerrain &terrain) {
  const std::uint32_t mask = terrain.GetMask();
  TKordaneTerrain *&entry = Terrains[static_cast<std::size_t>(SlotOf(mask))];
  // A type that was replaced by a later one of the same code leaves that one in place.
  if (entry == &terrain) {
    entry = nullptr;
  }
  for (std::int32_t layer = 0; layer < kLayerCount; ++layer) {
    if (terrain.IsInLayer(layer)) {
      LayerMasks[static_cast<std::size_t>(layer)] &= ~mask;
    }
  }
  RecomputeTables();
}

void TKordaneTerrainsManager::RecomputeTables() {
  for (auto &row : MaxDissimulation) {
    std::fill(std::begin(row), std::end(row), 0.0f);
  }
  std::fill(std::begin(MaxHit), std::end(MaxHit), 0.0f);
  for (const TKordaneTerrain *terrain : Terrains) {
    if (terrain == nullptr) {
      continue;
    }
    for (std::int32_t i = 0; i < kTerrainUnitKindCount; ++i) {
      for (std::int32_t j = 0; j < kTerrainUnitKindCount; ++j) {
        const float value = std::max(terrain->GetDissimulationModifier(i, j, 0.0f),
                                      terrain->GetDissimulationModifier(i, j, 1.0f));
        MaxDissimulation[i][j] = std::max(MaxDissimulation[i][j], value);
      }
      MaxHit[i] = std::max(MaxHit[i], terrain->GetHitModifier(i));
    }
  }
}

} // namespace Qelvane::IA
