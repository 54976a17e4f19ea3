// The template members of TAbstractTypedEvaluable (included by AbstractTypedEvaluable.h).
#pragma once

#include "core/runtime/CriticalSection.h"

namespace Qelvane::Evaluable {

// The cache stamp while one thread writes a plain cached value; no level or context stamp takes
// it, so readers never accept a copy made meanwhile.
inline constexpr std::int32_t TypedEvaluableCacheBusyStamp = INT32_MIN;

template <class T> T TAbstractTypedEvaluable::ReadCached(const TEvaluationContext &context) const {
  static_assert(sizeof(T) <= ValueCacheSize, "cached values fit the value cache");
  const std::int32_t want = GetChangeStamp(context);
  if constexpr (std::is_trivially_copyable_v<T>) {
    auto *words = reinterpret_cast<std::uint64_t *>(ValueCache);
    const std::int32_t seen = CacheStamp.load(std::memory_order_acquire);
    if (seen == want) {
      std::uint64_t copy[2] = {__atomic_load_n(&words[0], __ATOMIC_RELAXED),
                               __atomic_load_n(&words[1], __ATOMIC_RELAXED)};
      std::atomic_thread_fence(std::memory_order_acquire);
      if (CacheStamp.load(std::memory_order_relaxed) == seen) {
        T out;
        std::memcpy(&out, copy, sizeof(T));
        return out;
      }
    }
    alignas(16) std::uint64_t fresh[2] = {};
    Evaluate(fresh, 1, nullptr, context);
    // Only one writer at a time; a thread that loses the race keeps its value to itself.
    std::int32_t expected = seen;
    if (seen != TypedEvaluableCacheBusyStamp &&
        CacheStamp.compare_exchange_strong(expected, TypedEvaluableCacheBusyStamp,
                                           std::memory_order_acq_rel)) {
      std::atomic_thread_fence(std::memory_order_release);
      __atomic_store_n(&words[0], fresh[0], __ATOMIC_RELAXED);
      __atomic_store_n(&words[1], fresh[1], __ATOMIC_RELAXED);
      CacheStamp.store(want, std::memory_order_release);
    }
    T out;
    std::memcpy(&out, fresh, sizeof(T));
    return out;
  } else {
    // The copy (and the reference it takes) is made before the lock is left: a refresh on
    // another thread may release the cached object as soon as the lock is free.
    TScopedLock lock(GetTypedEvaluableCacheLock());
    T *cached = reinterpret_cast<T *>(ValueCache);
    if (CacheStamp.load(std::memory_order_relaxed) != want) {
      Evaluate(cached, 1, nullptr, context);
      CacheStamp.store(want, std::memory_order_release);
    }
    return *cached;
  }
}

template <class T>
void TAbstractTypedEvaluable::EvaluateInto(T &out, const TEvaluationContext &context) const {
  if (HasFlag(FlagCached)) {
    out = ReadCached<T>(context);
  } else {
    Evaluate(&out, 1, nullptr, context);
  }
}

template <class T>
void TAbstractTypedEvaluable::EvaluateIntoResult(TTypedFunctionResult<T> &result,
                                                 const TEvaluationContext &context) const {
  if (HasFlag(FlagCached)) {
    result.SetAll(ReadCached<T>(context));
    return;
  }
  if (result.GetCount() > 1 && Variability != nullptr &&
      context.GetBatchSize(GetVariabilityIndex(Variability)) == 1) {
    alignas(ResultStorageAlignment) unsigned char memory[sizeof(TFunctionResult<T, 0>)];
    TTypedFunctionResult<T> *first = result.MakeFirstValueView(memory);
    Evaluate(first->GetValues(), 1, first, context);
    first->~TTypedFunctionResult();
    result.SpreadFirstValue();
    return;
  }
  Evaluate(result.GetValues(), result.GetCount(), &result, context);
}

} // namespace Qelvane::Evaluable
