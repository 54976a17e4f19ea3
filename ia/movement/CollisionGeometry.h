// Planar geometry of the land-vehicle collision world: small vector helpers, the proper segment
// intersection of the polygon edge tests, point and segment distances, and the contact between
// two capsules (an axis segment with a radius) that the pair solver pushes apart. Everything is
// plain float arithmetic in a fixed order, so every machine of a lockstep match gets the same bits.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane::IA::CollisionGeometry {

inline Vector2 Add(const Vector2 &a, const Vector2 &b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 Sub(const Vector2 &a, const Vector2 &b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 Scale(const Vector2 &a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(const Vector2 &a, const Vector2 &b) { return a.x * b.x + a.y * b.y; }
inline float Cross(const Vector2 &a, const Vector2 &b) { return a.x * b.y - a.y * b.x; }
inline float LengthSquared(const Vector2 &a) { return a.x * a.x + a.y * a.y; }
// (x, y) turned by the angle whose cosine and sine are given: (c·x + s·y, −s·x + c·y).
inline Vector2 Turn(const Vector2 &v, float c, float s) {
  return {c * v.x + s * v.y, -s * v.x + c * v.y};
}
// The vector times 1/√(x² + y²); (1, 0) for the zero vector, whose direction is undefined.
Vector2 Normalize2D(const Vector2 &v);
// Floor of both coordinates as integers (cell coordinates of a scaled point).
Int2 FloorToInt2(const Vector2 &v);
// (cosine, sine) of an angle of any size, by the engine's deterministic polynomial.
void CosSin(float angle, float &cosine, float &sine);

// True when the segments cross at a point strictly inside both (|cross| ≤ 1e-4 never does);
// the crossing point goes to point when given.
bool IntersectSegmentsProper(const Vector2 &a0, const Vector2 &a1, const Vector2 &b0,
                             const Vector2 &b1, Vector2 *point);

// Distance of a point to a segment: squared distance, the vector from the nearest segment point
// to the point, and the side of the point against the segment's line (cross product sign).
struct TPointSegmentDistance {
  float DistanceSquared;
  Vector2 FromSegment;
  float Side;
};
TPointSegmentDistance PointSegmentDistance(const Vector2 &point, const Vector2 &s0,
                                           const Vector2 &s1);
// Squared distance of two segments: 0 when they cross, else the least end-to-segment distance.
float SegmentSegmentDistanceSquared(const Vector2 &a0, const Vector2 &a1, const Vector2 &b0,
                                    const Vector2 &b1);

// A capsule: centre, unit axis direction, half axis length, radius.
struct TCapsule {
  Vector2 Centre;
  Vector2 Heading;
  float HalfLength;
  float Radius;
};
// The contact of two capsules: flags 0 apart, 1 touching, 2 axes crossing; the distance of the
// axes, the normal from B towards A and the contact point.
struct TCapsuleContact {
  std::int32_t Flags;
  float Distance;
  Vector2 Normal;
  Vector2 Point;
};
TCapsuleContact ComputeCapsuleContact(const TCapsule &a, const TCapsule &b);

} // namespace Qelvane::IA::CollisionGeometry
