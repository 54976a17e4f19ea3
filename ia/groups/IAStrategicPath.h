// The route the computer opponent reasons with: a polyline in world coordinates with its length
// and, for the tactical layer, step points spaced along it. The path database hands these out
// inside shared holders; planners copy, cut and thin them. Objects come from a pool of their own,
// since the opponent makes and drops many of them while it plans.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/PoolAllocation.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

class TPath;

// Two points in place cover the straight paths, the most common answer.
using TStrategicPointList = TContiguousVectorWithInSituStorage<Vector2, 2>;

class TIAStrategicPath {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TIAStrategicPath)

  // No point, length 0.
  TIAStrategicPath() = default;
  // The straight path from (x1, y1) to (x2, y2) with its length.
  TIAStrategicPath(float x1, float y1, float x2, float y2);
  // The Start of segments first..last, then the last End; empty when first is past the path.
  TIAStrategicPath(const TPath &path, std::uint32_t first);
  TIAStrategicPath(const TIAStrategicPath &other) = default;
  TIAStrategicPath &operator=(const TIAStrategicPath &other) = default;

  const TStrategicPointList &GetPoints() const { return Points; }
  float GetLength() const { return Length; }
  const evector<Vector2> &GetStepPoints() const { return StepPoints; }

  // Length = the sum of the 2-D segment lengths, four lanes at a time then the rest (the order of
  // additions is part of the result).
  void RecomputeLength();
  // Greedy simplification: drops the points within tolerance of the line between the points
  // kept; the length is left as it was.
  void Thin(float tolerance);

private:
  TStrategicPointList Points;
  float Length = 0.0f;
  evector<Vector2> StepPoints;
};

// Gives back the strategic-path pool's free chunks; the bytes released (0 without a pool).
std::uint32_t ReleaseStrategicPathPoolChunks();

} // namespace Qelvane::IA
