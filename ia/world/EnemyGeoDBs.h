// For each side, a grid of the units it may target: every targetable unit of the world's geo
// database whose side is not allied with it. Built on demand by the code that searches targets
// side by side, so that its queries never have to skip own or allied units.
#pragma once

#include "ia/world/GeoDBWithTimer.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Qelvane::IA {

class TEnemyGeoDBs {
public:
  // Team numbers that have a grid.
  static constexpr std::int32_t kSideCount = 32;

  // A unit may be a target: it has a visibility module, stands in the world and is playable.
  static bool IsTargetable(const TBaseUnite &unit);

  // Rebuilds the grids from both grids of the database (grid A's units first), over the
  // rectangle: one grid per side 0 to 31 that owns a targetable unit, holding the targetable
  // units of every side not allied with it.
  void Build(const TGeoDBWithTimer &geoDB, float minX, float minY, float maxX, float maxY);
  // The grid of the side; null when the side owned no targetable unit at the last Build.
  const TUnitGeoDB *Get(std::int32_t teamNumber) const;

private:
  std::array<std::unique_ptr<TUnitGeoDB>, kSideCount> Grids;
};

} // namespace Qelvane::IA
