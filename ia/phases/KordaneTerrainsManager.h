// The registry of the loaded terrain types: one per terrain bit. Sight, hit-roll and movement code
// ask it for the type of a terrain mask, for the largest concealment and hit modifier any type can
// give (so that scans stop early) and for the bit sets of the terrains that affect sight or block
// vehicles, infantry or landings. It is made by the simulation's start-up step before the terrain
// data loads, since each type registers itself from its load hook; the tables are rebuilt at every
// change and read without lock while no registration runs.
#pragma once

#include "core/memory/Singleton.h"
#include "ia/data/VisionCacheFile.h"

#include <array>
#include <cstdint>

namespace Qelvane::IA {

class TKordaneTerrain;

class TKordaneTerrainsManager : public Meta::TSingleton<TKordaneTerrainsManager, 0> {
public:
  // The layers: 0 every type, 1 sight, 2 blocks vehicles, 3 blocks infantry, 4 blocks landing.
  static constexpr std::int32_t kLayerCount = 5;
  static constexpr std::int32_t kLayerSight = 1;

  TKordaneTerrainsManager();
  ~TKordaneTerrainsManager() override;

  // The registered type of a one-bit mask (mask 0: the type of a code outside the fourteen), or
  // null; never changes the registry.
  TKordaneTerrain *GetTerrain(std::uint32_t mask) const;
  // Largest concealment between those kinds over every registered type (0 when empty).
  float GetMaxDissimulationModifier(std::int32_t observerKind, std::int32_t targetKind) const;
  // Largest hit modifier against that kind over every registered type (0 when empty).
  float GetMaxHitModifier(std::int32_t kind) const;
  // The terrain bits of a layer; 0 for an index outside the five layers.
  std::uint32_t GetLayerMask(std::int32_t layer) const;

  // Called by the terrain types only: enter the type under its mask (a later type of the same code
  // replaces the earlier) and rebuild the tables.
  void RegisterTerrain(TKordaneTerrain &terrain);
  // Called by the terrain types only: remove the type's mask from the registry and its layers.
  void UnregisterTerrain(TKordaneTerrain &terrain);
  // The two visibility modifiers of every registered type, in slot order (what the map caches'
  // signature is made of).
  void ListVisibilityModifiers(evector<TTerrainVisibilityModifiers> &terrains) const;

private:
  // Slot of a mask: its bit number, or the last slot for mask 0; -1 for any other value.
  static std::int32_t SlotOf(std::uint32_t mask);
  void RecomputeTables();

  // One slot per terrain bit and a last one for mask 0.
  std::array<TKordaneTerrain *, 15> Terrains{};
  float MaxDissimulation[6][6] = {};
  float MaxHit[6] = {};
  std::array<std::uint32_t, kLayerCount> LayerMasks{};
};

} // namespace Qelvane::IA
