#include "core/commandbuffers/SoftwareCommandBuffer.h"

#include "core/commandbuffers/DeferredPushCommandBuffer.h"

#include <utility>

namespace Qelvane {

void AddStrongReference(TSoftwareCommandBuffer *buffer) {
  buffer->AddReference();
}

void ReleaseStrongReference(TSoftwareCommandBuffer *buffer) {
  buffer->Release();
}

TSoftwareCommandBuffer::TSoftwareCommandBuffer(bool parallel) : Parallel(parallel ? 1 : 0) {}

TSoftwareCommandBuffer::~TSoftwareCommandBuffer() {
  ClearCalls();
}

void TSoftwareCommandBuffer::PushCall(TDeferredCallHolder call) {
  if (call) {
    Calls.push_back(call.get());
    call.release();
  }
}

void TSoftwareCommandBuffer::PushCommandBuffer(refptr<TSoftwareCommandBuffer> buffer) {
  if (buffer) {
    PushCall(TDeferredCallHolder(new TDeferredPushCommandBuffer(std::move(buffer))));
  }
}

void TSoftwareCommandBuffer::Release() {
  if (RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete this;
  }
}

TAbstractDeferredCall *TSoftwareCommandBuffer::TakeCall(std::uint32_t index) {
  TAbstractDeferredCall *call = Calls[index];
  Calls[index] = nullptr;
  return call;
}

void TSoftwareCommandBuffer::ClearCalls() {
  for (std::uint32_t i = Calls.size(); i-- > 0;) {
    delete Calls[i];
  }
  Calls.Clear();
}

} // namespace Qelvane
