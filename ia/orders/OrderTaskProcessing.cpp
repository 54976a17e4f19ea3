#include "ia/orders/OrderTaskProcessing.h"

#include "ia/unit/BaseUnite.h"

#include <algorithm>

namespace Qelvane::IA {

TOrderTaskProcessing::TOrderTaskProcessing(IQueuedOrderService &service) : Service(service) {}

TOrderTaskProcessing::~TOrderTaskProcessing() {
  evector<TOrderToApply *> orders;
  orders.Append(Queue.begin(), Queue.end());
  Queue.Clear();
  Holders.clear();
  for (TOrderToApply *order : orders) {
    delete order;
  }
}

void TOrderTaskProcessing::ProcessSliceItems() {
  for (std::uint32_t i = 0; i < Slice.size(); ++i) {
    TOrderToApply *order = Slice[i];
    if (order == nullptr) {
      continue;
    }
    order->Apply(Service);
    RemoveOrder(order);
    // Units the order still lists but that another order holds keep their holder.
    for (std::uint32_t u = 0; u < order->GetUnits().GetCount(); ++u) {
      auto found = Holders.find(order->GetUnits().Get(u));
      if (found != Holders.end() && found->second == order) {
        Holders.erase(found);
      }
    }
    delete order;
  }
}

TOrderToApply *TOrderTaskProcessing::QueueOrder(std::int32_t kind, const TBaseUniteList &units,
                                                const Vector3 &position, TBaseUnite *target,
                                                std::uint8_t flagA, std::uint8_t flagB,
                                                std::int32_t parameter) {
  TBaseUniteList targets;
  if (target != nullptr) {
    targets.Add(target);
  }
  return QueueOrder(kind, units, position, targets, flagA, flagB, parameter);
}

TOrderToApply *TOrderTaskProcessing::QueueOrder(std::int32_t kind, const TBaseUniteList &units,
                                                const Vector3 &position,
                                                const TBaseUniteList &targets,
                                                std::uint8_t flagA, std::uint8_t flagB,
                                                std::int32_t parameter) {
  auto *order = new TOrderToApply(this, kind, units, position, targets, flagA, flagB, parameter);
  Queue.push_back(order);
  ClaimUnits(order);
  return order;
}

void TOrderTaskProcessing::ClaimUnits(TOrderToApply *order) {
  // Claiming may take units out of older orders, never out of this one: walk a copy anyway.
  evector<TBaseUnite *> units;
  for (std::uint32_t i = 0; i < order->GetUnits().GetCount(); ++i) {
    units.push_back(order->GetUnits().Get(i));
  }
  for (TBaseUnite *unit : units) {
    auto found = Holders.find(unit);
    if (found != Holders.end()) {
      TOrderToApply *previous = found->second;
      Holders.erase(found);
      if (unit->IsAlive() && previous != order) {
        previous->RemoveUnit(unit);
      }
    }
    Holders[unit] = order;
  }
}

void TOrderTaskProcessing::AddOrder(TOrderToApply *order) {
  Queue.push_back(order);
  order->SetOwner(this);
  for (std::uint32_t i = 0; i < order->GetUnits().GetCount(); ++i) {
    Holders.emplace(order->GetUnits().Get(i), order);
  }
}

void TOrderTaskProcessing::RemoveOrder(TOrderToApply *order) {
  auto found = std::find(Queue.begin(), Queue.end(), order);
  if (found == Queue.end()) {
    return;
  }
  const auto index = std::uint32_t(found - Queue.begin());
  if (index < Cursor) {
    --Cursor;
  }
  Queue.EraseAt(index);
  for (TOrderToApply *&entry : Slice) {
    if (entry == order) {
      entry = nullptr;
    }
  }
}

void TOrderTaskProcessing::OnUnitDestroyed(TBaseUnite *unit) { ReleaseUnit(unit); }

void TOrderTaskProcessing::ReleaseUnit(TBaseUnite *unit) {
  auto found = Holders.find(unit);
  if (found == Holders.end()) {
    return;
  }
  TOrderToApply *holder = found->second;
  Holders.erase(found);
  if (unit->IsAlive()) {
    holder->RemoveUnit(unit);
  }
}

TOrderToApply *TOrderTaskProcessing::FindOrderOf(const TBaseUnite *unit) const {
  auto found = Holders.find(unit);
  return found == Holders.end() ? nullptr : found->second;
}

} // namespace Qelvane::IA
