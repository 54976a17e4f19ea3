#include "core/commandbuffers/TheadLocalSoftwareCommandBufferSystemData.h"

#include "core/commandbuffers/SoftwareCommandBufferCompletionPort.h"
#include "core/runtime/Exception.h"
#include "core/runtime/OnceInit.h"
#include "core/runtime/RandomGenerator.h"
#include "core/runtime/StringHash.h"

#include <atomic>

namespace Qelvane {

namespace {

constinit TOnceState SlotState;
std::atomic<std::uint32_t> SlotIndex{0};

std::uint32_t Slot() {
  if (!SlotState.IsDone()) {
    RegisterSoftwareCommandBufferSlot();
  }
  return SlotIndex.load(std::memory_order_relaxed);
}

} // namespace

TTheadLocalSoftwareCommandBufferSystemData::~TTheadLocalSoftwareCommandBufferSystemData() {
  refptr<TSoftwareCommandBufferWritePort> released = std::move(CurrentWritePort);
}

std::uint32_t RegisterSoftwareCommandBufferSlot() {
  SlotState.Run([] {
    TThreadLocalStorageManager &manager = TThreadLocalStorageManager::Get();
    const std::int32_t found =
        manager.FindSlot(TTheadLocalSoftwareCommandBufferSystemData::SlotName);
    SlotIndex.store(
        found >= 0 ? std::uint32_t(found)
                   : manager.RegisterSlot(TTheadLocalSoftwareCommandBufferSystemData::SlotName),
        std::memory_order_relaxed);
  });
  return SlotIndex.load(std::memory_order_relaxed);
}

TTheadLocalSoftwareCommandBufferSystemData *GetThreadCommandBufferData() {
  const std::uint32_t slot = Slot();
  auto *record = TThreadLocalObject::Get<TTheadLocalSoftwareCommandBufferSystemData>(slot);
  if (record == nullptr) {
    auto *created = new TTheadLocalSoftwareCommandBufferSystemData();
    try {
      TThreadLocalStorageManager::Get().SetThreadLocalObject(slot, created);
    } catch (...) {
      delete created;
      throw;
    }
    record = created;
  }
  return record;
}

void DestroyThreadCommandBufferData() {
  const std::uint32_t slot = Slot();
  if (auto *record = TThreadLocalObject::Get<TTheadLocalSoftwareCommandBufferSystemData>(slot)) {
    TThreadLocalStorageManager::Get().SetThreadLocalObject(slot, nullptr);
    delete record;
  }
}

TSoftwareCommandBufferWritePort *GetCurrentWritePort() {
  return GetThreadCommandBufferData()->CurrentWritePort.Get();
}

int GetCurrentPortPriority(int defaultLevel) {
  TSoftwareCommandBufferWritePort *port = GetCurrentWritePort();
  if (port == nullptr) {
    return defaultLevel;
  }
  TSoftwareCommandBufferCompletionPort *completionPort = port->GetCompletionPort();
  return completionPort != nullptr ? completionPort->GetPriorityLevel() : defaultLevel;
}

std::uint64_t ComputeCallRandomSeed(const TAbstractDeferredCall *call, std::uint32_t pushCounter) {
  std::uint64_t seed = 0;
  if (call != nullptr) {
    const auto *bytes = reinterpret_cast<const char *>(call->SequenceStamp.data());
    seed = HashDjb2(bytes, bytes + call->SequenceStamp.size() * sizeof(std::uint32_t));
  }
  return seed + pushCounter;
}

TRandomGenerator &GetCallRandomGenerator() {
  TDeferredCallEvaluationContext *context = GetThreadCommandBufferData()->CurrentContext;
  if (context == nullptr) {
    throw EException("GetCallRandomGenerator called outside any evaluation context");
  }
  if (context->Generator == nullptr) {
    auto *generator = new TRandomGenerator();
    generator->Seed(ComputeCallRandomSeed(context->Call, context->PushCounter));
    context->Generator = generator;
  }
  return *context->Generator;
}

TScopedEvaluationContext::TScopedEvaluationContext(TAbstractDeferredCall *call)
    : TScopedEvaluationContext(GetThreadCommandBufferData(), call) {}

TScopedEvaluationContext::TScopedEvaluationContext(
    TTheadLocalSoftwareCommandBufferSystemData *record, TAbstractDeferredCall *call) {
  Context.Record = record;
  Context.Previous = record->CurrentContext;
  Context.Call = call;
  record->CurrentContext = &Context;
}

TScopedEvaluationContext::~TScopedEvaluationContext() {
  delete Context.Generator;
  Context.Record->CurrentContext = Context.Previous;
}

} // namespace Qelvane
