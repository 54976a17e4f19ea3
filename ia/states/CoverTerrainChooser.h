// Which terrain type, among those found around a point, protects a unit best. Placement searches
// that put units in cover list the terrain types present; the chooser answers the one to aim for.
// A company that has been in combat lately looks for the terrain that most reduces the kind of
// damage it has been taking (bullets or HE for infantry, AP or HE for vehicles); otherwise the
// terrain that conceals best wins. Terrain types are looked up by identifier (their one-bit mask)
// in the terrain registry. Pure queries on the simulation thread.
#pragma once

#include <cstdint>
#include <span>

namespace Qelvane::IA {

class TCompany;
class TKordaneTerrain;
class TUniteDescriptor;

// What the chooser reads of the unit it chooses for.
class ICoverTerrainUnit {
public:
  virtual ~ICoverTerrainUnit() = default;
  // Whether the unit carries the status (a bit of its status set).
  virtual bool HasStatus(std::uint32_t status) const = 0;
  // The terrain type under the unit; null when unknown.
  virtual const TKordaneTerrain *GetCurrentTerrain() const = 0;
  // The unit's kind; null admits every terrain.
  virtual const TUniteDescriptor *GetDescriptor() const = 0;
  // The unit's company; null when it has none.
  virtual const TCompany *GetCompany() const = 0;
};

// A choice: whether a terrain was found, and which.
struct TTerrainChoice {
  bool Found = false;
  const TKordaneTerrain *Terrain = nullptr;
};

class TCoverTerrainChooser {
public:
  // Statuses the choice reads: sheltered units do not look for cover; infantry; in combat.
  static constexpr std::uint32_t kStatusSheltered = 101;
  static constexpr std::uint32_t kStatusShelteredOther = 102;
  static constexpr std::uint32_t kStatusInfantry = 42;
  static constexpr std::uint32_t kStatusInCombat = 26;
  // The cells of the company's recent damage by weapon type: bullets, HE, and the AP range.
  static constexpr std::size_t kBulletCell = 0;
  static constexpr std::size_t kHECell = 3;
  static constexpr std::size_t kFirstAPCell = 5;
  static constexpr std::size_t kDamageCells = 25;

  // Among the listed types the kind admits, the one that conceals best (above 0); the first of
  // equals.
  static TTerrainChoice ChooseConcealingTerrain(const TUniteDescriptor *kind,
                                                std::span<const std::uint32_t> terrains);
  // The listed type that protects the unit better than the terrain under it (any terrain when
  // ignoreCurrent); not found when the unit is sheltered or nothing beats the current terrain.
  static TTerrainChoice ChooseCoverTerrain(const ICoverTerrainUnit &unit, bool ignoreCurrent,
                                           std::span<const std::uint32_t> terrains);

  // Whether the kind may stand on the terrain type (null kind: every type).
  static bool Admits(const TUniteDescriptor *kind, const TKordaneTerrain &terrain);
};

} // namespace Qelvane::IA
