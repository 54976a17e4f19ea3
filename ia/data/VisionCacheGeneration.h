// Builds the content of a map vision cache file (VisionCacheFile.h) offline, for the map tool.
// Sample points sit at two corners of every hexagon (the lower-left, corner 0, and the
// lower-right, corner 1); for each ordered pair of corners on the ground and within "Ray" of each
// other, and for each observer and target level (ground-to-ground only within "GroundRay"), the
// line-of-sight test between the corners raised by their levels' vertical shifts gives the range
// that the terrain takes away (+infinity when the ground blocks the line). That loss widens the
// (minimum, maximum) of the level pair in the record of every hexagon pair touching the two
// corners whose outlines lie within the ray. The ground's bounds stand in for a mesh kd-tree:
// corners outside them are not sampled.
#pragma once

#include "core/math/QelVector.h"
#include "ia/data/VisionCacheFile.h"

#include <cstdint>
#include <functional>

namespace Qelvane::IA {

class THexagonMapConfig;
class TMapInfoVisionCache;

struct TVisionCacheGenerationSettings {
  // The hexagon grid the file is built on.
  float HexagonWidth = 0.0f;
  float HexagonHeight = 0.0f;
  std::int32_t Columns = 0;
  std::int32_t Rows = 0;
  std::int32_t Signature = 0;
  // The cache's own parameters ("Ray", "GroundRay", "VerticalShift_Ground", "VerticalShift_Air").
  float Ray = 0.0f;
  float GroundRay = 0.0f;
  float VerticalShiftGround = 0.0f;
  float VerticalShiftAir = 0.0f;
  // The ground's rectangle.
  float MinX = 0.0f;
  float MinY = 0.0f;
  float MaxX = 0.0f;
  float MaxY = 0.0f;
};

// Ground height at (x, y).
using TVisionCacheGroundHeight = std::function<float(float x, float y)>;
// Vision range lost along the line from the observer to the target; +infinity when blocked.
using TVisionCacheLineOfSight = std::function<float(const Vector3 &observer, const Vector3 &target)>;

// The grid and signature of the configuration, the cache's parameters and the bounds of its
// "WorldFloorMeshKdTree" (all zero without one). False when the configuration is not set up.
bool MakeVisionCacheGenerationSettings(const THexagonMapConfig &config,
                                       const TMapInfoVisionCache &cache, std::int32_t signature,
                                       TVisionCacheGenerationSettings &settings);

// The file content for the settings; records are shared between slots of equal content and the
// index width is the narrowest that holds them.
TVisionCacheFileData GenerateVisionCache(const TVisionCacheGenerationSettings &settings,
                                         const TVisionCacheGroundHeight &groundHeight,
                                         const TVisionCacheLineOfSight &lineOfSight);

} // namespace Qelvane::IA
