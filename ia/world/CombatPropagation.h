// Combat spreads to the neighbourhood: a unit that enters combat is registered during the tick,
// and once per tick every allied unit near a registered one (within "CombatZoneRadius" of where
// it stood, in the world geo database's first grid) hears that combat is nearby, once however
// many registered units it is near. The whole service is behind the tunable switch
// "CombatZoneRadiusSystemEnable". Simulation thread only.
#pragma once

#include "core/memory/KillablePtr.h"
#include "ia/world/GeoDBWithTimer.h"

#include <cstdint>
#include <vector>

namespace Qelvane::IA {

class TTeam;
class TBaseUnite;

// Collects, from query results, the units that should hear of a unit's combat: not the unit
// itself, allied with its side, with a combat module; each unit once across every query it is
// handed.
class TPropageVoisinageEnCombatGeoDbCallback final : public IUnitGeoDBCallback {
public:
  // The set keeps this many units without allocation.
  static constexpr std::uint32_t kInPlaceUnits = 64;
  using TCollected = TVectorWithInSituStorage<TBaseUnite *, kInPlaceUnits>;

  // The unit in combat (may be null) and its side; the query circle around it.
  void SetRequest(const TBaseUnite *unit, const TTeam *side, float x, float y, float radius);
  const TUnitGeoDBQuery &GetQuery() const { return Query; }
  void OnResults(const TUnitList &units) override;
  const TCollected &GetCollected() const { return Collected; }
  void Clear() { Collected.Clear(); }

private:
  const TBaseUnite *Unit = nullptr;
  const TTeam *Side = nullptr;
  TUnitGeoDBQuery Query;
  TCollected Collected;
};

class TCombatPropagation {
public:
  // Tunable names of the switch and the radius.
  static constexpr const char *kSwitchName = "CombatZoneRadiusSystemEnable";
  static constexpr const char *kRadiusName = "CombatZoneRadius";

  // Records the unit, its side and where it stands; nothing while the switch is off.
  void RegisterUnitInCombat(TBaseUnite *unit);
  // The per-tick step over the geo database (null: nothing is found): collects the allied
  // neighbours of every registration in order, notifies each once, then forgets the
  // registrations. Nothing while the switch is off.
  void Step(const TGeoDBWithTimer *geoDB);
  std::uint32_t GetPendingCount() const { return static_cast<std::uint32_t>(Entries.size()); }

private:
  static bool SwitchOn();

  struct TEntry {
    TKillablePtr<TBaseUnite> Unit;
    TTeam *Side = nullptr;
    float X = 0.0f;
    float Y = 0.0f;
  };
  std::vector<TEntry> Entries;
};

} // namespace Qelvane::IA
