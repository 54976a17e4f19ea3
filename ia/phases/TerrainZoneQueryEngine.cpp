#include "ia/phases/TerrainZoneQueryEngine.h"

#include <bit>
#include <limits>

namespace Qelvane::IA {

std::int32_t TerrainZonePriority(std::uint32_t zoneMask) {
  // By bit number: forests and towns above the open kinds, the blocking kinds highest.
  static constexpr std::int32_t kPriorities[14] = {2, 3, 4, 1, 1, 1, 1, 5, 6, 7, 9, 9, 10, 8};
  if (zoneMask == 0 || !std::has_single_bit(zoneMask) || zoneMask >= (1u << 14)) {
    return 0;
  }
  return kPriorities[std::countr_zero(zoneMask)];
}

TTerrainZoneQueryEngine::TTerrainZoneQueryEngine() : TSingleton<TTerrainZoneQueryEngine, 0>(this) {}

TTerrainZoneQueryEngine::~TTerrainZoneQueryEngine() = default;

void TTerrainZoneQueryEngine::TraverseSegment(TZoneRunList &runs, const TTerrainSegment &segment,
                                              std::uint32_t mask) const {
  TraverseSegment(runs, segment, mask, nullptr);
}

void TTerrainZoneQueryEngine::GetZonesAt(std::uint32_t *zones, const Vector2 *points,
                                         std::uint32_t count, std::uint32_t mask) const {
  for (std::uint32_t i = 0; i < count; ++i) {
    GetZoneAt(zones[i], points[i], mask);
  }
}

void TTerrainZoneQueryEngine::GetFreeBox(TTerrainFreeBox &box, const Vector2 &, std::uint32_t,
                                         float) const {
  constexpr float kMax = std::numeric_limits<float>::max();
  box.Min = Vector4{-kMax, -kMax, 0.0f, 1.0f};
  box.Max = Vector4{kMax, kMax, 0.0f, 1.0f};
}

} // namespace Qelvane::IA
