// Whether an observer sees a target: within the observer's vision range, not behind the relief,
// and not hidden by the terrain zones the line crosses, which eat part of the range. Concealment
// grows faster than the distance travelled in a zone (each slice of 3900 units is 1.1 times the
// previous one), so one long stretch of forest hides more than several short ones. The perception
// code runs the test for pairs of units and the vision-cache generator for pairs of map cells
// (with its own ground); it is part of the deterministic simulation of the tactical game type.
#pragma once

#include "core/math/QelVector.h"
#include "ia/phases/TerrainZoneQueryEngine.h"

#include <cstdint>

namespace Qelvane::IA {

class ITerrainGround;

// Flags of the vision parameters.
inline constexpr std::uint32_t kVisionUseHeights = 1; // relief test, zones end at their top
inline constexpr std::uint32_t kVisionUseTerrain = 2; // relief and concealment tests at all

struct TVisionParameters {
  // Vision range, world units.
  float Range = 0.0f;
  // Blend between the ground-ground (0) and ground-air (1) concealment of the terrain types.
  float ConcealmentT = 0.0f;
  std::uint32_t Flags = 0;
};

// Length of the first concealment slice, and the growth of each further slice.
inline constexpr float kConcealmentFirstSlice = 3900.0f;
inline constexpr float kConcealmentSliceGrowth = 1.1f;

// True when the observer (kind 0 to 5) sees the target. concealment, when given, receives the
// range lost to terrain (+infinity out of range or behind the relief, 0 with the terrain flag
// clear; left alone outside the tactical game type). Null ground: the world's floor.
bool LineOfSight(TZoneRunList &scratch, const Vector3 &observer, const Vector3 &target,
                 std::int32_t observerKind, std::int32_t targetKind,
                 const TVisionParameters &vision, float *concealment,
                 const ITerrainGround *ground);

// The range lost to terrain zones between the two points; +infinity when a blocking zone (masks
// 1024, 2048) lies strictly between them for a ground observer or target; 0 outside the tactical
// game type.
float TerrainConcealment(TZoneRunList &scratch, const Vector3 &observer, const Vector3 &target,
                         std::int32_t observerKind, std::int32_t targetKind,
                         const TVisionParameters &vision, const ITerrainGround *ground);

// Concealment of a length of one zone whose modifier is m: whole slices of 3900, 4290, ... units
// each add slice x m (a partly used last slice counts whole).
float ConcealmentOverDistance(float modifier, float length);

} // namespace Qelvane::IA
