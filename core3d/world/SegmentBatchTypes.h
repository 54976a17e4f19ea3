// The records of batched segment queries against the ground: a segment given by its two ends, and
// the answer the floor writes for it (hit flag, distance from the start, point and normal).
// Particle collisions send thousands of them at once.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane {

template <class T, int N> struct TSegment {
  QelVector<T, N> Start;
  QelVector<T, N> End;
};

struct TSegmentBatchResult {
  // 1 when the segment hits the ground, 0 otherwise; the other fields are meaningful on a hit.
  std::uint8_t Hit = 0;
  // Distance from the segment's start to the hit point.
  float Distance = 0.0f;
  Vector3 Point{};
  Vector3 Normal{};
};

} // namespace Qelvane
