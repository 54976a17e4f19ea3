// The computer opponent's order queue: orders for groups of units are not given at once but
// queued, and a share of the queue is applied every tick so that the whole queue is worked
// through within a second (see TaskProcessing.h). A unit belongs to at most one queued order: a
// newer order takes its units away from older ones, and a unit that dies leaves its order.
#pragma once

#include "ia/orders/OrderToApply.h"
#include "ia/world/TaskProcessing.h"

#include <cstdint>
#include <unordered_map>

namespace Qelvane::IA {

class IQueuedOrderService;

class TOrderTaskProcessing : public TTaskProcessing<TOrderToApply> {
public:
  // Seconds within which the whole queue is applied.
  static constexpr float kPeriod = 1.0f;

  // An empty queue whose orders are given through the service (which outlives the queue).
  explicit TOrderTaskProcessing(IQueuedOrderService &service);
  // Deletes the orders still queued.
  ~TOrderTaskProcessing() override;
  TOrderTaskProcessing(const TOrderTaskProcessing &) = delete;
  TOrderTaskProcessing &operator=(const TOrderTaskProcessing &) = delete;

  float GetPeriod() const override { return kPeriod; }
  // Applies, unqueues and deletes each order of the slice, in order.
  void ProcessSliceItems() override;

  // Queues an order against one target unit (none for null) and claims its units.
  TOrderToApply *QueueOrder(std::int32_t kind, const TBaseUniteList &units,
                            const Vector3 &position, TBaseUnite *target, std::uint8_t flagA,
                            std::uint8_t flagB, std::int32_t parameter);
  // Queues an order against a target list and claims its units.
  TOrderToApply *QueueOrder(std::int32_t kind, const TBaseUniteList &units,
                            const Vector3 &position, const TBaseUniteList &targets,
                            std::uint8_t flagA, std::uint8_t flagB, std::int32_t parameter);
  // Appends a loaded order (taken over); its units join the bookkeeping where no order holds
  // them yet.
  void AddOrder(TOrderToApply *order);
  // Takes the order out of the queue (not deleted); the cursor stays on the next order due.
  void RemoveOrder(TOrderToApply *order);
  // A dying unit leaves the bookkeeping.
  void OnUnitDestroyed(TBaseUnite *unit);
  // The unit leaves the bookkeeping and, alive, the order that held it.
  void ReleaseUnit(TBaseUnite *unit);
  // The queued order holding the unit; null for none.
  TOrderToApply *FindOrderOf(const TBaseUnite *unit) const;

private:
  void ClaimUnits(TOrderToApply *order);

  IQueuedOrderService &Service;
  // Only looked up and erased, never walked: its order does not matter.
  std::unordered_map<const TBaseUnite *, TOrderToApply *> Holders;
};

} // namespace Qelvane::IA
