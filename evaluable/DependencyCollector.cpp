#include "evaluable/DependencyCollector.h"

#include "evaluable/RebindableDependencyList.h"

#include <algorithm>
#include <memory>

namespace Qelvane::Evaluable {

namespace {

template <class T> bool DependencyCollectorHolds(const evector<T> &items, T item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

} // namespace

void TDependencyCollector::AddNode(TEvaluable *node) {
  if (!DependencyCollectorHolds(Nodes, node)) {
    Nodes.push_back(node);
  }
}

void TDependencyCollector::AddList(TRebindableDependencyList *list) {
  if (!DependencyCollectorHolds(Lists, list)) {
    Lists.push_back(list);
  }
}

TRebindableDependencyList *TDependencyCollector::MakeList() const {
  if (Nodes.empty() && Lists.size() == 1) {
    return Lists[0];
  }
  if (Nodes.empty() && Lists.empty()) {
    return TEmptyDependencyContainer::GetEmptyList();
  }
  evector<TEvaluable *> set(Nodes);
  for (const TRebindableDependencyList *list : Lists) {
    for (std::uint32_t i = 0; i < list->GetCount(); ++i) {
      if (!DependencyCollectorHolds(set, list->GetItems()[i])) {
        set.push_back(list->GetItems()[i]);
      }
    }
  }
  auto made = std::make_unique<TRebindableDependencyList>();
  made->Reserve(std::uint32_t(set.size()));
  for (TEvaluable *node : set) {
    made->Append(node);
  }
  if (made->GetCount() > 1) {
    made->SortByAddress();
  }
  return made.release();
}

} // namespace Qelvane::Evaluable
