// The spot one group takes when several groups are sent to one destination: its position, the
// direction it faces on arrival and the shape its members take there. The layouts lay the groups
// of one formation category side by side, categories in the formation constants' order and the
// dearer groups of a category first; the slot key orders them so.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

// The member formation type of a slot for which none was chosen.
inline constexpr std::int32_t kNoMemberFormation = 5;
// The weight of one position of the category order in a slot key: it exceeds any group's price,
// so categories stay together.
inline constexpr float kCategoryKeyWeight = 10000.0f;

struct TGroupLayoutSlot {
  // The group's index in the caller's group list.
  std::int32_t Group = -1;
  Vector2 Position{0.0f, 0.0f};
  Vector2 Facing{0.0f, 1.0f};
  // 0 to 4 (MemberFormation's types); kNoMemberFormation when none was chosen.
  std::int32_t MemberFormation = kNoMemberFormation;
  float SortKey = 0.0f;
};

// The position of the category code in the order; the order's length when it is absent.
std::uint32_t CategoryPosition(std::uint32_t code, const evector<std::uint32_t> &order);

// c × 10000 + 10000 − P − 1 in single precision, c the category's position in the order, P the
// prices summed in list order.
float GroupLayoutKey(std::uint32_t categoryCode, const evector<std::int32_t> &unitPrices,
                     const evector<std::uint32_t> &order);

// Sorts by increasing SortKey; equal keys keep their order.
void SortGroupLayoutSlots(evector<TGroupLayoutSlot> &slots);

} // namespace Qelvane::IA
