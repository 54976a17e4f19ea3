// The computer opponent's holder of its order queue: owns the queue task and carries the queued
// orders across a save. A load reads the orders aside; they join the queue only when the
// strategic AI asks, once every unit they name exists again.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/orders/OrderTaskProcessing.h"

#include <memory>

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class IQueuedOrderService;

class TOrderProcessing {
public:
  // Makes the queue task (a script task of the world, which must exist).
  explicit TOrderProcessing(IQueuedOrderService &service);
  // Deletes the loaded orders not yet queued, then the task and its orders.
  virtual ~TOrderProcessing();
  TOrderProcessing(const TOrderProcessing &) = delete;
  TOrderProcessing &operator=(const TOrderProcessing &) = delete;

  // Writes the number of queued orders, then each order's record in queue order.
  virtual void FillState(TStream &stream);
  // Reads a record written by FillState into the pending orders; false when the bytes are
  // damaged (the orders read whole are kept pending).
  virtual bool LoadState(TStream &stream);
  // Hands every pending order to the queue, in order.
  void ApplyLoadedOrders();

  TOrderTaskProcessing &GetTask() { return *Task; }
  const evector<TOrderToApply *> &GetPendingOrders() const { return Pending; }

private:
  std::unique_ptr<TOrderTaskProcessing> Task;
  evector<TOrderToApply *> Pending;
};

} // namespace Qelvane::IA
