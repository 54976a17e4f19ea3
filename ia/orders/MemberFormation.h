// The shape a group's members take around their group's spot at a destination (a line across the
// arrival, a diagonal of the hexagon grid, a circle) and the pairing of members with the places of
// that shape, each member taking the place that keeps the group's present shape (slot assignment).
// Group destinations and company creation place members through these.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/orders/MapRectangle.h"

#include <cstdint>

namespace Qelvane::IA {

// One place of a member formation and the direction a member faces there.
struct TFormationPoint {
  Vector3 Position{0.0f, 0.0f, 0.0f};
  Vector2 Facing{0.0f, 0.0f};
};

// One member of a group order: where its unit stands now; Target and Facing receive its place.
struct TGroupOrderMember {
  // The member's group: its index in the caller's group list.
  std::int32_t Group = -1;
  Vector2 Position{0.0f, 0.0f};
  Vector2 Target{0.0f, 0.0f};
  Vector2 Facing{0.0f, 0.0f};
};

// Appends count points around centre (z = 0), each carrying facing f, s apart:
// 0 a row along y, 1 and 2 the two diagonals of the hexagon grid, 3 a circle of radius s, 4 a
// line across f (pulled into map); any other type appends nothing.
void MemberFormation(const Vector2 &centre, const Vector2 &facing, float spacing,
                     std::uint32_t count, std::int32_t type, const TMapRectangle &map,
                     evector<TFormationPoint> &out);
// The same, every point at the centre's height.
void MemberFormation(const Vector3 &centre, const Vector2 &facing, float spacing,
                     std::uint32_t count, std::int32_t type, const TMapRectangle &map,
                     evector<TFormationPoint> &out);

// Gives each member one of the places (members beyond the places get (0, 0)), all facing facing.
void AssignMembers(const evector<TGroupOrderMember *> &members, const evector<Vector2> &places,
                   const Vector2 &facing);
// Gives each member one of the points with the point's facing; members beyond the points get
// (0, 0) facing (0, 0).
void AssignMembers(const evector<TGroupOrderMember *> &members,
                   const evector<TFormationPoint> &points);

} // namespace Qelvane::IA
