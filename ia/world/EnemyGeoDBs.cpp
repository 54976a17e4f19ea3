#include "ia/world/EnemyGeoDBs.h"

#include "ia/Team.h"
#include "ia/gameplay/UniteGamePlay.h"
#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {
namespace {

// The team number of a targetable unit's side, or -1 when it has none in 0..31.
std::int32_t EnemyGridSide(const TBaseUnite &unit) {
  const TTeam *side = unit.GetTeam();
  if (side == nullptr) {
    return -1;
  }
  const std::int32_t number = side->GetTeamNumber();
  return number >= 0 && number < TEnemyGeoDBs::kSideCount ? number : -1;
}

template <class Visit> void ForEachTargetable(const TGeoDBWithTimer &geoDB, Visit &&visit) {
  for (const TUnitGeoDB *grid : {&geoDB.GetGridA(), &geoDB.GetGridB()}) {
    for (std::uint32_t i = 0; i < grid->GetEntryCount(); ++i) {
      TBaseUnite *unit = grid->GetObjectAt(i);
      if (TEnemyGeoDBs::IsTargetable(*unit) && EnemyGridSide(*unit) >= 0) {
        visit(unit);
      }
    }
  }
}

} // namespace

bool TEnemyGeoDBs::IsTargetable(const TBaseUnite &unit) {
  return unit.GetVisibilityManager() != nullptr && unit.IsInWorld() &&
         dynamic_cast<const TUniteGamePlay *>(&unit) != nullptr;
}

void TEnemyGeoDBs::Build(const TGeoDBWithTimer &geoDB, float minX, float minY, float maxX,
                         float maxY) {
  std::array<std::uint32_t, kSideCount> counts{};
  std::array<const TTeam *, kSideCount> sides{};
  ForEachTargetable(geoDB, [&](TBaseUnite *unit) {
    const std::int32_t side = EnemyGridSide(*unit);
    ++counts[std::size_t(side)];
    sides[std::size_t(side)] = unit->GetTeam();
  });
  const TBaseUniteNeighbours &neighbours = TBaseUniteNeighbours::Get();
  for (std::int32_t side = 0; side < kSideCount; ++side) {
    Grids[std::size_t(side)].reset();
    if (counts[std::size_t(side)] == 0) {
      continue;
    }
    auto grid = std::make_unique<TUnitGeoDB>(minX, minY, maxX, maxY);
    const TTeam *own = sides[std::size_t(side)];
    ForEachTargetable(geoDB, [&](TBaseUnite *unit) {
      if (!neighbours.AreAllied(own, unit->GetTeam())) {
        grid->Insert(unit);
      }
    });
    Grids[std::size_t(side)] = std::move(grid);
  }
}

const TUnitGeoDB *TEnemyGeoDBs::Get(std::int32_t teamNumber) const {
  return teamNumber >= 0 && teamNumber < kSideCount ? Grids[std::size_t(teamNumber)].get()
                                                    : nullptr;
}

} // namespace Qelvane::IA
