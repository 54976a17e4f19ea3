#include "ia/orders/GroupLayoutSlot.h"

#include <algorithm>

namespace Qelvane::IA {

std::uint32_t CategoryPosition(std::uint32_t code, const evector<std::uint32_t> &order) {
  for (std::uint32_t i = 0; i < order.size(); ++i) {
    if (order[i] == code) {
      return i;
    }
  }
  return order.size();
}

float GroupLayoutKey(std::uint32_t categoryCode, const evector<std::int32_t> &unitPrices,
                     const evector<std::uint32_t> &order) {
  float price = 0.0f;
  for (const std::int32_t unitPrice : unitPrices) {
    price += float(unitPrice);
  }
  float key = float(CategoryPosition(categoryCode, order)) * kCategoryKeyWeight;
  key += kCategoryKeyWeight;
  key -= price;
  key -= 1.0f;
  return key;
}

void SortGroupLayoutSlots(evector<TGroupLayoutSlot> &slots) {
  std::stable_sort(slots.begin(), slots.end(),
                   [](const TGroupLayoutSlot &a, const TGroupLayoutSlot &b) {
                     return a.SortKey < b.SortKey;
                   });
}

} // namespace Qelvane::IA
