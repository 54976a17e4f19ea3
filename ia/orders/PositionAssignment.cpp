#include "ia/orders/PositionAssignment.h"

#include "ia/GameType.h"
#include "ia/data/FormationConstantes.h"
#include "ia/orders/SlotAssignment.h"

#include <algorithm>

namespace Qelvane::IA {
namespace {

// The index of the start within count entries; a ratio of 1 or more stays on the last one.
std::uint32_t StartIndex(std::uint32_t count, float ratio) {
  const float scaled = float(count) * ratio;
  if (!(scaled > 0.0f)) {
    return 0;
  }
  return std::min(std::uint32_t(scaled), count - 1);
}

// start, start + 1, start - 1, start + 2, ... within [0, count).
evector<std::uint32_t> OutwardOrder(std::uint32_t start, std::uint32_t count) {
  evector<std::uint32_t> order;
  order.push_back(start);
  for (std::uint32_t step = 1; order.size() < count; ++step) {
    if (start + step < count) {
      order.push_back(start + step);
    }
    if (step <= start) {
      order.push_back(start - step);
    }
  }
  return order;
}

} // namespace

void AssignUnitsToPositions(const evector<TPositionPlacement *> &records,
                            const evector<TPositionSlot> &positions) {
  const std::uint32_t count = records.size();
  if (count == 0) {
    return;
  }
  evector<Vector2> slots;
  evector<Vector2> points;
  for (std::uint32_t i = 0; i < count; ++i) {
    slots.push_back(i < positions.size() ? positions[i].Point : Vector2{0.0f, 0.0f});
    points.push_back(records[i]->Present);
  }
  evector<std::int32_t> permutation;
  permutation.Resize(count);
  AssignPointsToSlots(points.data(), count, slots.data(), count, permutation.data());
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto slot = std::uint32_t(permutation[i]);
    records[i]->Point = slots[slot];
    records[i]->Second = slot < positions.size() ? positions[slot].Second : Vector2{0.0f, 0.0f};
  }
}

void AssignToPositionSets(const evector<evector<TPositionSlot>> &rows,
                          const evector<TPositionPlacement *> &records, bool splitSpecial,
                          float widthRatio, float depthRatio) {
  evector<TPositionSlot> flat;
  evector<std::uint32_t> rowStart;
  for (const evector<TPositionSlot> &row : rows) {
    rowStart.push_back(flat.size());
    for (const TPositionSlot &position : row) {
      flat.push_back(position);
    }
  }
  evector<TPositionPlacement *> special;
  evector<TPositionPlacement *> others;
  for (TPositionPlacement *record : records) {
    (splitSpecial && record->Special ? special : others).push_back(record);
  }
  if (special.empty() || rows.empty()) {
    AssignUnitsToPositions(records, flat);
    return;
  }
  // Taking a position moves the flat list's last one into its place: track both directions.
  evector<std::uint32_t> placeOf;
  evector<std::uint32_t> originalAt;
  for (std::uint32_t i = 0; i < flat.size(); ++i) {
    placeOf.push_back(i);
    originalAt.push_back(i);
  }
  evector<TPositionSlot> taken;
  const std::uint32_t wanted = special.size();
  for (std::uint32_t row : OutwardOrder(StartIndex(rows.size(), depthRatio), rows.size())) {
    const std::uint32_t length = rows[row].size();
    if (length == 0) {
      continue;
    }
    for (std::uint32_t column : OutwardOrder(StartIndex(length, widthRatio), length)) {
      if (taken.size() == wanted) {
        break;
      }
      const std::uint32_t place = placeOf[rowStart[row] + column];
      taken.push_back(flat[place]);
      const std::uint32_t last = flat.size() - 1;
      flat[place] = flat[last];
      originalAt[place] = originalAt[last];
      placeOf[originalAt[place]] = place;
      flat.Resize(last);
      originalAt.Resize(last);
    }
    if (taken.size() == wanted) {
      break;
    }
  }
  AssignUnitsToPositions(special, taken);
  AssignUnitsToPositions(others, flat);
}

void AssignToPositionSets(const evector<evector<TPositionSlot>> &rows,
                          const evector<TPositionPlacement *> &records) {
  AssignToPositionSets(rows, records, GetGameType() == kGameTypeSettlement,
                       FormationStatics::PositionMaskorrLargeur,
                       FormationStatics::PositionMaskorrProfondeur);
}

} // namespace Qelvane::IA
