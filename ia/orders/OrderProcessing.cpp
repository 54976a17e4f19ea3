#include "ia/orders/OrderProcessing.h"

#include "core/files/Stream.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"

#include <cstdint>

namespace Qelvane::IA {

TOrderProcessing::TOrderProcessing(IQueuedOrderService &service)
    : Task(std::make_unique<TOrderTaskProcessing>(service)) {}

TOrderProcessing::~TOrderProcessing() {
  for (TOrderToApply *order : Pending) {
    delete order;
  }
}

void TOrderProcessing::FillState(TStream &stream) {
  const evector<TOrderToApply *> &queue = Task->GetQueue();
  {
    TStreamSaveWriter writer(stream);
    writer.WriteValue<std::uint32_t>(queue.size());
  }
  for (TOrderToApply *order : queue) {
    order->FillState(stream);
  }
}

bool TOrderProcessing::LoadState(TStream &stream) {
  std::int32_t count = 0;
  {
    TStreamSaveReader reader(stream);
    const auto saved = reader.ReadValue<std::uint32_t>();
    // A count the bytes cannot hold is refused before anything is made for it.
    if (reader.HasFailed() || saved > std::uint32_t(INT32_MAX) ||
        !reader.CheckCount(std::int32_t(saved), TOrderToApply::kMinSavedBytes)) {
      return false;
    }
    count = std::int32_t(saved);
  }
  for (std::int32_t i = 0; i < count; ++i) {
    auto order = std::make_unique<TOrderToApply>();
    if (!order->LoadState(stream)) {
      return false;
    }
    Pending.push_back(order.release());
  }
  return true;
}

void TOrderProcessing::ApplyLoadedOrders() {
  evector<TOrderToApply *> pending;
  pending.Swap(Pending);
  for (TOrderToApply *order : pending) {
    Task->AddOrder(order);
  }
}

} // namespace Qelvane::IA
