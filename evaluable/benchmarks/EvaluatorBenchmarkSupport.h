// What the expression benchmarks share: a per-element leaf that copies its values out of an
// array, as a particle field reader does, and the services a batch evaluation needs on the
// benchmark's thread (thread heaps, the result allocator, the levels and a context whose
// per-element levels hold the batch's element count).
#pragma once

#include "core/memory/StackBasedAllocator.h"
#include "core/memory/ThreadLocalHeap.h"
#include "core/runtime/ThreadLocalStorageManager.h"
#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/ChunkAllocatorForEvaluableFunctionResult.h"
#include "evaluable/EvaluationContext.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace Qelvane::Evaluable {

template <class T> class TBenchmarkArrayLeaf final : public TAparametricTypedEvaluable<T> {
public:
  TBenchmarkArrayLeaf(const TVariability *level, std::vector<T> values)
      : TAparametricTypedEvaluable<T>(level, false, false), Values(std::move(values)) {}
  void Evaluate(void *out, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &) const override {
    std::memcpy(out, Values.data(), sizeof(T) * std::min<std::size_t>(count, Values.size()));
  }
  static void *operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void *block) noexcept { ::operator delete(block); }

  std::vector<T> Values;
};

struct TBenchmarkServices {
  // Per-element levels ("Particle") hold elementCount values.
  explicit TBenchmarkServices(std::uint32_t elementCount) {
    RegisterThreadLocalHeapSlot();
    RegisterStackBasedAllocatorSlot();
    TThreadLocalStorageManager::Get().RegisterCurrentThread();
    TChunkAllocatorForEvaluableFunctionResult::Create();
    Levels = std::make_unique<TVariabilities>();
    Context.SetVariabilityState(TVariabilities::Particle, 1, std::int32_t(elementCount));
  }
  const TVariability *Level(TVariabilities::ELevel level) const { return Levels->Get(level); }
  const TVariability *Particle() const { return Level(TVariabilities::Particle); }

  std::unique_ptr<TVariabilities> Levels;
  TEvaluationContext Context;
};

} // namespace Qelvane::Evaluable
