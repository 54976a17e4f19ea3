// The world's spatial index of units: two grids over the map, one for the units the players and
// the network can name (they carry a networkable identifier) and one for the rest, so that most
// questions (targets, combat neighbours, markers) only look at the first. The container watches
// every unit it holds and drops it when it dies; entries follow their units only when Refresh
// runs (the script game flow asks for it once per tick through the world). Simulation thread only.
#pragma once

#include "core/memory/KillableContainer.h"
#include "core/runtime/Vector.h"
#include "ia/data/GeoDB.h"

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;
class TQuery;

// Where a unit stands for the grids (the translation of its position) and how large it is (its
// kind's radius; 0 without a kind).
template <> struct TGeoDBObjectTraits<TBaseUnite> {
  static float X(const TBaseUnite &unit);
  static float Y(const TBaseUnite &unit);
  static float Radius(const TBaseUnite &unit);
};

using TUnitGeoDB = TGeoDB<TBaseUnite>;
using TUnitList = TUnitGeoDB::TResultList;

// Receives the units a FindWithCallback query found.
class IUnitGeoDBCallback {
public:
  virtual ~IUnitGeoDBCallback() = default;
  // The units found, in the grids' result order.
  virtual void OnResults(const TUnitList &units) = 0;
};

// A circle query and the callback that receives its results.
struct TUnitGeoDBQuery {
  float X = 0.0f;
  float Y = 0.0f;
  float Radius = 0.0f;
  IUnitGeoDBCallback *Callback = nullptr;
};

class TGeoDBWithTimer : public IKillableContainer {
public:
  // Grid selection bits of Find: the networkable units, the others.
  static constexpr std::uint32_t kGridA = 1;
  static constexpr std::uint32_t kGridB = 2;
  static constexpr std::uint32_t kBothGrids = kGridA | kGridB;
  // Which grid a unit belongs in.
  enum class EGrid : std::uint8_t { A, B, None };

  // Both grids over the rectangle.
  TGeoDBWithTimer(float minX, float minY, float maxX, float maxY);
  // Both grids over the world's map rectangle.
  TGeoDBWithTimer();
  // Stops watching the units still held.
  ~TGeoDBWithTimer() override;
  TGeoDBWithTimer(const TGeoDBWithTimer &) = delete;
  TGeoDBWithTimer &operator=(const TGeoDBWithTimer &) = delete;

  // A networkable unit goes in grid A; another in grid B unless it carries a corpse module or is
  // a group barycentre, which no grid holds.
  static EGrid GridOf(const TBaseUnite &unit);

  // Watches the unit and enters it at its current position (excluded units are only watched); a
  // unit already held changes nothing.
  void Add(TBaseUnite *unit);
  // Takes the unit out of its grid, still watching it; nothing for an excluded unit.
  void Remove(TBaseUnite *unit);
  // Remove, then stops watching the unit.
  void RemoveAndUnwatch(TBaseUnite *unit);
  // Appends the units of the selected grids (grid A's first) whose circle meets the query circle.
  void Find(std::uint32_t grids, float x, float y, float radius, TUnitList &results) const;
  // Runs Find into a local list and hands it to the query's callback.
  void FindWithCallback(std::uint32_t grids, const TUnitGeoDBQuery &query) const;
  // The script search: the units of grid A within the radius of (x, y), in query order, and, with
  // a filter, only those the filter keeps.
  void FindUnites(float x, float y, float radius, const TQuery *filter, TUnitList &results) const;
  // Every entry takes its unit's current position: grid A, then grid B.
  void Refresh();

  const TUnitGeoDB &GetGridA() const { return GridA; }
  const TUnitGeoDB &GetGridB() const { return GridB; }

  // A unit is dying: it leaves its grid.
  void NotifyKilled(TKillable *) override {}
  void OnKillableDestroyed(TKillable *killable) override;

private:
  void Unwatch(TBaseUnite *unit);

  TUnitGeoDB GridA;
  TUnitGeoDB GridB;
  // Every unit this container is registered with, once per registration.
  evector<TBaseUnite *> Watched;
};

} // namespace Qelvane::IA
