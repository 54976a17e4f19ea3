#include "ia/orders/MemberFormation.h"

#include "ia/orders/SlotAssignment.h"

#include <cmath>

namespace Qelvane::IA {
namespace {

// The hexagon grid's column step for a spacing of 1: √3 / 2.
constexpr float kMemberDiagonalStep = 0.8660254f;
constexpr float kMemberCircleTurn = 6.2831855f;

// Gives member i target[permutation[i]], the targets padded with (0, 0) up to the member count,
// and returns the permutation (empty without members).
template <class TargetOf>
evector<std::int32_t> AssignMembersToTargets(const evector<TGroupOrderMember *> &members,
                                      std::uint32_t targetCount, const TargetOf &targetOf) {
  const std::uint32_t count = members.size();
  evector<std::int32_t> permutation;
  if (count == 0) {
    return permutation;
  }
  evector<Vector2> sources;
  evector<Vector2> targets;
  for (std::uint32_t i = 0; i < count; ++i) {
    sources.push_back(members[i]->Position);
    targets.push_back(i < targetCount ? targetOf(i) : Vector2{0.0f, 0.0f});
  }
  permutation.Resize(count);
  AssignPointsToSlots(sources.data(), count, targets.data(), count, permutation.data());
  for (std::uint32_t i = 0; i < count; ++i) {
    members[i]->Target = targets[std::uint32_t(permutation[i])];
  }
  return permutation;
}

} // namespace

void MemberFormation(const Vector3 &centre, const Vector2 &facing, float spacing,
                     std::uint32_t count, std::int32_t type, const TMapRectangle &map,
                     evector<TFormationPoint> &out) {
  const bool odd = (count & 1u) != 0;
  const float s = spacing;
  const float h = odd ? 0.0f : s / 2.0f;
  const float m = float(count >> 1);
  const float e = s * kMemberDiagonalStep;
  const float g = odd ? 0.0f : e / 2.0f;
  const float hDiagonal = odd ? 0.0f : s / 4.0f;
  for (std::uint32_t index = 0; index < count; ++index) {
    const float i = float(index);
    Vector2 p;
    switch (type) {
    case 0:
      p = {centre.x, centre.y + (h - m * s + i * s)};
      break;
    case 1:
      p = {centre.x + (g - m * e + i * e), centre.y + (hDiagonal - m * s / 2.0f + i * s / 2.0f)};
      break;
    case 2:
      p = {centre.x + (g - m * e + i * e), centre.y + ((m * s / 2.0f - hDiagonal) - i * s / 2.0f)};
      break;
    case 3: {
      const float angle = kMemberCircleTurn * i / float(count);
      p = {centre.x + s * std::cos(angle), centre.y + s * std::sin(angle)};
      break;
    }
    case 4: {
      const float along = i * s - (m * s - h);
      p = map.Clamp({centre.x + facing.y * along, centre.y - facing.x * along});
      break;
    }
    default:
      return;
    }
    out.push_back({{p.x, p.y, centre.z}, facing});
  }
}

void MemberFormation(const Vector2 &centre, const Vector2 &facing, float spacing,
                     std::uint32_t count, std::int32_t type, const TMapRectangle &map,
                     evector<TFormationPoint> &out) {
  MemberFormation(Vector3{centre.x, centre.y, 0.0f}, facing, spacing, count, type, map, out);
}

void AssignMembers(const evector<TGroupOrderMember *> &members, const evector<Vector2> &places,
                   const Vector2 &facing) {
  AssignMembersToTargets(members, places.size(), [&](std::uint32_t i) { return places[i]; });
  for (TGroupOrderMember *member : members) {
    member->Facing = facing;
  }
}

void AssignMembers(const evector<TGroupOrderMember *> &members,
                   const evector<TFormationPoint> &points) {
  const evector<std::int32_t> permutation =
      AssignMembersToTargets(members, points.size(), [&](std::uint32_t i) {
        return Vector2{points[i].Position.x, points[i].Position.y};
      });
  for (std::uint32_t i = 0; i < permutation.size(); ++i) {
    const auto point = std::uint32_t(permutation[i]);
    members[i]->Facing = point < points.size() ? points[point].Facing : Vector2{0.0f, 0.0f};
  }
}

} // namespace Qelvane::IA
