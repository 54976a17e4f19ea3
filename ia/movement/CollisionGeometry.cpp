#include "ia/movement/CollisionGeometry.h"

#include "core/math/Trigonometry.h"

#include <algorithm>
#include <cmath>

namespace Qelvane::IA::CollisionGeometry {

// Below this size of the direction cross product two segments count as parallel.
constexpr float kParallelCross = 1e-4f;
// Least push of a touching pair, as a share of the summed radii, so that contact always separates.
constexpr float kLeastPushShare = 0.005f;
// Overshoot of a push beyond the exact overlap.
constexpr float kPushOvershoot = 1.05f;
// Cell coordinates are held within ±2^30, far beyond any map, so that they never overflow.
constexpr float kLargestCellCoordinate = 1073741824.0f;

Vector2 Normalize2D(const Vector2 &v) {
  const float lengthSquared = LengthSquared(v);
  if (!(lengthSquared > 0.0f)) {
    return {1.0f, 0.0f};
  }
  return Scale(v, 1.0f / std::sqrt(lengthSquared));
}

Int2 FloorToInt2(const Vector2 &v) {
  // Coordinates beyond any map (or NaN) are held inside the int range instead of overflowing.
  const auto floorToInt = [](float value) {
    const float floored = std::floor(value);
    if (!(floored > -kLargestCellCoordinate)) {
      return -static_cast<int>(kLargestCellCoordinate);
    }
    return floored < kLargestCellCoordinate ? static_cast<int>(floored)
                                            : static_cast<int>(kLargestCellCoordinate);
  };
  return {floorToInt(v.x), floorToInt(v.y)};
}

void CosSin(float angle, float &cosine, float &sine) {
  const Vector4 pair = SinCosReduced(angle);
  cosine = pair.x;
  sine = pair.y;
}

bool IntersectSegmentsProper(const Vector2 &a0, const Vector2 &a1, const Vector2 &b0,
                             const Vector2 &b1, Vector2 *point) {
  const Vector2 da = Sub(a1, a0);
  const Vector2 db = Sub(b1, b0);
  const float d = Cross(da, db);
  if (std::fabs(d) <= kParallelCross) {
    return false;
  }
  const float t = Cross(Sub(b0, a0), db) / d;
  const Vector2 p = Add(a0, Scale(da, t));
  if (!(Dot(Sub(a0, p), Sub(a1, p)) < 0.0f) || !(Dot(Sub(b0, p), Sub(b1, p)) < 0.0f)) {
    return false;
  }
  if (point != nullptr) {
    *point = p;
  }
  return true;
}

TPointSegmentDistance PointSegmentDistance(const Vector2 &point, const Vector2 &s0,
                                           const Vector2 &s1) {
  const Vector2 edge = Sub(s1, s0);
  const Vector2 fromStart = Sub(point, s0);
  const float side = Cross(edge, fromStart);
  const float edgeSquared = LengthSquared(edge);
  const float along = Dot(fromStart, edge);
  Vector2 vector;
  if (!(edgeSquared > 0.0f) || along <= 0.0f) {
    vector = fromStart;
  } else if (along >= edgeSquared) {
    vector = Sub(point, s1);
  } else {
    // The perpendicular of the edge, on the point's side, as long as the distance.
    const float scale = side / edgeSquared;
    vector = {-edge.y * scale, edge.x * scale};
  }
  return {LengthSquared(vector), vector, side};
}

namespace {
bool CollisionEndsOnBothSides(float a, float b) { return (a < 0.0f && b > 0.0f) || (a > 0.0f && b < 0.0f); }
} // namespace

float SegmentSegmentDistanceSquared(const Vector2 &a0, const Vector2 &a1, const Vector2 &b0,
                                    const Vector2 &b1) {
  const TPointSegmentDistance da0 = PointSegmentDistance(a0, b0, b1);
  const TPointSegmentDistance da1 = PointSegmentDistance(a1, b0, b1);
  const TPointSegmentDistance db0 = PointSegmentDistance(b0, a0, a1);
  const TPointSegmentDistance db1 = PointSegmentDistance(b1, a0, a1);
  if (CollisionEndsOnBothSides(da0.Side, da1.Side) && CollisionEndsOnBothSides(db0.Side, db1.Side)) {
    return 0.0f;
  }
  return std::min(std::min(da0.DistanceSquared, da1.DistanceSquared),
                  std::min(db0.DistanceSquared, db1.DistanceSquared));
}

TCapsuleContact ComputeCapsuleContact(const TCapsule &a, const TCapsule &b) {
  const Vector2 a0 = Sub(a.Centre, Scale(a.Heading, a.HalfLength));
  const Vector2 a1 = Add(a.Centre, Scale(a.Heading, a.HalfLength));
  const Vector2 b0 = Sub(b.Centre, Scale(b.Heading, b.HalfLength));
  const Vector2 b1 = Add(b.Centre, Scale(b.Heading, b.HalfLength));
  const float reach = a.Radius + b.Radius;
  const TPointSegmentDistance da0 = PointSegmentDistance(a0, b0, b1);
  const TPointSegmentDistance da1 = PointSegmentDistance(a1, b0, b1);
  const TPointSegmentDistance db0 = PointSegmentDistance(b0, a0, a1);
  const TPointSegmentDistance db1 = PointSegmentDistance(b1, a0, a1);
  TCapsuleContact contact{};
  if (CollisionEndsOnBothSides(da0.Side, da1.Side) && CollisionEndsOnBothSides(db0.Side, db1.Side)) {
    contact.Flags = 2;
    contact.Distance = 0.0f;
    contact.Normal = {0.0f, 0.0f};
    contact.Point = Scale(Add(a.Centre, b.Centre), 0.5f);
    return contact;
  }
  const float least = std::min(std::min(da0.DistanceSquared, da1.DistanceSquared),
                               std::min(db0.DistanceSquared, db1.DistanceSquared));
  contact.Distance = std::sqrt(least);
  if (least >= reach * reach) {
    contact.Flags = 0;
    return contact;
  }
  contact.Flags = 1;
  const float push = std::max(kLeastPushShare * reach, kPushOvershoot * (reach - contact.Distance));
  // The first end at the least distance decides, in the order A0, B0, B1, A1.
  if (da0.DistanceSquared == least) {
    contact.Normal = Normalize2D(da0.FromSegment);
    contact.Point = Sub(a0, Scale(contact.Normal, a.Radius - push * 0.5f));
  } else if (db0.DistanceSquared == least) {
    contact.Normal = Scale(Normalize2D(db0.FromSegment), -1.0f);
    contact.Point = Add(b0, Scale(contact.Normal, b.Radius - push * 0.5f));
  } else if (db1.DistanceSquared == least) {
    contact.Normal = Scale(Normalize2D(db1.FromSegment), -1.0f);
    contact.Point = Add(b1, Scale(contact.Normal, b.Radius - push * 0.5f));
  } else {
    contact.Normal = Normalize2D(da1.FromSegment);
    contact.Point = Sub(a1, Scale(contact.Normal, a.Radius - push * 0.5f));
  }
  return contact;
}

} // namespace Qelvane::IA::CollisionGeometry
