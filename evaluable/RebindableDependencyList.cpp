#include "evaluable/RebindableDependencyList.h"

#include <algorithm>
#include <functional>
#include <new>

namespace Qelvane::Evaluable {

TRebindableDependencyList::~TRebindableDependencyList() {
  if (HeapCapacity != 0) {
    ::operator delete(Items);
    AddEvaluableMemoryBytes(-std::int64_t(HeapCapacity * sizeof(TEvaluable *)));
  }
}

void TRebindableDependencyList::Reserve(std::uint32_t n) {
  const std::uint32_t capacity = HeapCapacity != 0 ? HeapCapacity : InPlaceCapacity;
  if (n <= capacity) {
    return;
  }
  auto *grown = static_cast<TEvaluable **>(::operator new(n * sizeof(TEvaluable *)));
  AddEvaluableMemoryBytes(std::int64_t(n * sizeof(TEvaluable *)));
  std::copy(Items, Items + Count, grown);
  if (HeapCapacity != 0) {
    ::operator delete(Items);
    AddEvaluableMemoryBytes(-std::int64_t(HeapCapacity * sizeof(TEvaluable *)));
  }
  Items = grown;
  HeapCapacity = n;
}

void TRebindableDependencyList::Append(TEvaluable *node) {
  const std::uint32_t capacity = HeapCapacity != 0 ? HeapCapacity : InPlaceCapacity;
  if (Count == capacity) {
    Reserve(capacity * 2);
  }
  Items[Count++] = node;
}

void TRebindableDependencyList::SortByAddress() {
  std::sort(Items, Items + Count, std::less<TEvaluable *>());
}

void TRebindableDependencyList::Release() {
  if (References.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete this;
  }
}

TEmptyDependencyContainer::TEmptyDependencyContainer()
    : TSingleton<TEmptyDependencyContainer, 1>(this) {
  Empty.AddReference();
}

TRebindableDependencyList *TEmptyDependencyContainer::GetEmptyList() {
  return GetInstance()->GetList();
}

} // namespace Qelvane::Evaluable
