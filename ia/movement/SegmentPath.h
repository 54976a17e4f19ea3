// One straight piece of a unit's route on the ground plane, with the road edge it runs along and
// the formation-envelope points it lies between. Paths are lists of these; the road edge lets the
// cost of a route depend on a unit's road bonus.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>
#include <limits>

namespace Qelvane::IA {

// No road edge, no envelope point, no graph link.
constexpr std::uint16_t kNoPathId = 65535;
// A segment whose squared length is at most this (26 world units squared) is too short to steer
// along.
constexpr float kShortSegmentSquared = 676.0f;
// Two directions are opposite when their cosine squared exceeds this (about 0.08 degrees).
constexpr float kOppositeTolerance = 0.999998f;

// The point that stands for "not set".
inline Vector2 UndefinedPathPoint() {
  return {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
}

struct TSegmentPath {
  Vector2 Start;
  Vector2 End;
  std::uint16_t FromEnvelopePoint;
  std::uint16_t ToEnvelopePoint;
  std::uint16_t RoadEdge;

  // Both ends unset, no identifiers.
  TSegmentPath()
      : Start(UndefinedPathPoint()), End(UndefinedPathPoint()), FromEnvelopePoint(kNoPathId),
        ToEnvelopePoint(kNoPathId), RoadEdge(kNoPathId) {}
  // From start to end along the road edge (kNoPathId off road), outside any envelope.
  TSegmentPath(const Vector2 &start, const Vector2 &end, std::uint16_t roadEdge = kNoPathId)
      : Start(start), End(end), FromEnvelopePoint(kNoPathId), ToEnvelopePoint(kNoPathId),
        RoadEdge(roadEdge) {}

  // End − Start.
  Vector2 Direction() const { return {End.x - Start.x, End.y - Start.y}; }
  // Squared Euclidean length.
  float LengthSquared() const;
  // Euclidean length.
  float Length() const;
  // Squared length at most kShortSegmentSquared.
  bool IsShort() const { return LengthSquared() <= kShortSegmentSquared; }
  bool IsOnRoad() const { return RoadEdge != kNoPathId; }
  bool operator==(const TSegmentPath &) const = default;
};

// a·b < 0 and (a·b)² > kOppositeTolerance · (a·a) · (b·b).
bool AreOppositeDirections(const Vector2 &a, const Vector2 &b);
// The two segments' directions are opposite.
inline bool AreOpposite(const TSegmentPath &a, const TSegmentPath &b) {
  return AreOppositeDirections(a.Direction(), b.Direction());
}

} // namespace Qelvane::IA
