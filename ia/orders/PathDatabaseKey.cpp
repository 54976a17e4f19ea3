#include "ia/orders/PathDatabaseKey.h"

#include "core/math/QelVector.h"
#include "core/runtime/StringHash.h"
#include "ia/map/MapInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Qelvane::IA {
namespace {

// The layer whose position test decides whether a snapped point may stand in for the request's.
constexpr std::uint32_t kSnapTestLayer = 0;

float SnapToCellCentre(float value, float extent) {
  return std::min((std::floor(value / kPathDatabaseCell) + 0.5f) * kPathDatabaseCell, extent);
}

void SnapPoint(float &x, float &y, const TMapInfo &map) {
  const float sx = SnapToCellCentre(x, map.GetWidth());
  const float sy = SnapToCellCentre(y, map.GetHeight());
  if (map.IsValidPosition(kSnapTestLayer, Vector3{sx, sy, 0.0f})) {
    x = sx;
    y = sy;
  }
}

} // namespace

std::uint32_t HashPathDatabaseKey(const TPathDatabaseKey &key) {
  char bytes[sizeof(TPathDatabaseKey)];
  std::memcpy(bytes, &key, sizeof(bytes));
  const std::uint32_t hashFrom = HashDjb2(bytes, bytes + 8);
  const std::uint32_t hashTo = HashDjb2(bytes + 8, bytes + 16);
  return (hashTo >> 16) + (hashFrom >> 8) + static_cast<std::uint32_t>(key.kind);
}

TPathDatabaseKey MakePathDatabaseKey(float fromX, float fromY, float toX, float toY,
                                     std::int32_t kind, const TMapInfo &map) {
  TPathDatabaseKey key{fromX, fromY, toX, toY, kind};
  SnapPoint(key.fromX, key.fromY, map);
  SnapPoint(key.toX, key.toY, map);
  return key;
}

} // namespace Qelvane::IA
