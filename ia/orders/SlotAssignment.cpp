#include "ia/orders/SlotAssignment.h"

#include "core/runtime/Vector.h"

#include <algorithm>
#include <cmath>

namespace Qelvane::IA {
namespace {

// A 16-slot group's cost matrix fits in place; larger groups take the heap.
constexpr std::uint32_t kInPlaceCosts = 256;

float SlotDistance(const Vector2 &a, const Vector2 &b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

Vector2 CentreOf(const Vector2 *points, std::uint32_t count) {
  float x = 0.0f;
  float y = 0.0f;
  for (std::uint32_t i = 0; i < count; ++i) {
    x += points[i].x;
    y += points[i].y;
  }
  return {x / float(count), y / float(count)};
}

// Two and two: the crossed pairing only when strictly shorter.
void AssignPair(const Vector2 *points, const Vector2 *slots, std::int32_t *permutation) {
  const Vector2 pointMid{(points[0].x + points[1].x) * 0.5f, (points[0].y + points[1].y) * 0.5f};
  const Vector2 slotMid{(slots[0].x + slots[1].x) * 0.5f, (slots[0].y + slots[1].y) * 0.5f};
  const Vector2 shift{slotMid.x - pointMid.x, slotMid.y - pointMid.y};
  const Vector2 q0{points[0].x + shift.x, points[0].y + shift.y};
  const Vector2 q1{points[1].x + shift.x, points[1].y + shift.y};
  const bool crossed = SlotDistance(slots[0], q1) + SlotDistance(slots[1], q0) <
                       SlotDistance(slots[0], q0) + SlotDistance(slots[1], q1);
  permutation[0] = crossed ? 1 : 0;
  permutation[1] = crossed ? 0 : 1;
}

} // namespace

void AssignPointsToSlots(const Vector2 *points, std::uint32_t pointCount, const Vector2 *slots,
                         std::uint32_t slotCount, std::int32_t *permutation) {
  if (pointCount == 1 && slotCount == 1) {
    permutation[0] = 0;
    return;
  }
  if (pointCount == 2 && slotCount == 2) {
    AssignPair(points, slots, permutation);
    return;
  }
  const std::uint32_t n = std::max(pointCount, slotCount);
  if (n == 0) {
    return;
  }
  Vector2 shift{0.0f, 0.0f};
  if (pointCount != 0 && slotCount != 0) {
    const Vector2 pointCentre = CentreOf(points, pointCount);
    const Vector2 slotCentre = CentreOf(slots, slotCount);
    shift = {slotCentre.x - pointCentre.x, slotCentre.y - pointCentre.y};
  }
  TContiguousVectorWithInSituStorage<float, kInPlaceCosts> costs;
  costs.Resize(n * n, 0.0f);
  for (std::uint32_t i = 0; i < pointCount; ++i) {
    const Vector2 moved{points[i].x + shift.x, points[i].y + shift.y};
    for (std::uint32_t j = 0; j < slotCount; ++j) {
      costs[i * n + j] = SlotDistance(moved, slots[j]);
    }
  }
  auto cost = [&](std::uint32_t row, std::int32_t column) {
    return costs[row * n + std::uint32_t(column)];
  };
  for (std::uint32_t i = 0; i < n; ++i) {
    permutation[i] = std::int32_t(i);
  }
  // Every swap strictly lowers the total, so the passes end.
  bool changed = true;
  while (changed) {
    changed = false;
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
      for (std::uint32_t j = i + 1; j < n; ++j) {
        if (cost(i, permutation[j]) + cost(j, permutation[i]) <
            cost(i, permutation[i]) + cost(j, permutation[j])) {
          std::swap(permutation[i], permutation[j]);
          changed = true;
        }
      }
    }
  }
}

} // namespace Qelvane::IA
