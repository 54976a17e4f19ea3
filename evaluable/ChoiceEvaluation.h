// Evaluation of the chosen expressions of selections and lookup maps. A float selection or map
// may hold int expressions (int and float values share the common type float): their values are
// evaluated as ints into the same storage and converted there, so mixing the two costs no extra
// buffer. Also the scratch storage of per-element choosing: on the machine stack while small and
// within the thread's budget, else from the calling thread's stack-based allocator, always released
// in reverse order, unwinding included.
#pragma once

#include "core/memory/StackBasedAllocator.h"
#include "evaluable/ChildBatchValues.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

namespace Qelvane::Evaluable {

// Scratch arrays up to this size (plus the 15 bytes of alignment slack) live on the machine
// stack: a few hundred choices' buffers.
inline constexpr std::uint32_t ChoiceScratchStackLimit = 16416;
// Machine stack that the scratch arrays of one thread hold at once: nested selections past it
// take their scratch from the stack-based allocator, so that selections nested as deep as typing
// allows stay far inside the smallest thread stack.
inline constexpr std::uint32_t ChoiceScratchStackBudget = 64 * 1024;
// Alignment of scratch arrays.
inline constexpr std::uintptr_t ChoiceScratchAlignment = 16;

// The machine-stack memory rounded up to the scratch alignment; null stays null.
inline void *AlignChoiceScratch(void *memory) {
  if (memory == nullptr) {
    return nullptr;
  }
  const auto address = reinterpret_cast<std::uintptr_t>(memory);
  return reinterpret_cast<void *>((address + ChoiceScratchAlignment - 1) &
                                  ~(ChoiceScratchAlignment - 1));
}

// The machine stack that one evaluation's scratch arrays take from the thread's budget, given
// back when the claim ends (declare it before the buffers it serves).
class TChoiceScratchStackClaim {
public:
  TChoiceScratchStackClaim() = default;
  TChoiceScratchStackClaim(const TChoiceScratchStackClaim &) = delete;
  TChoiceScratchStackClaim &operator=(const TChoiceScratchStackClaim &) = delete;
  ~TChoiceScratchStackClaim() { InUse -= Claimed; }

  // Takes the bytes from the budget when one array may be that large on the stack and the thread
  // has them left; false leaves the budget as it was.
  bool Claim(std::uint32_t bytes) {
    if (bytes > ChoiceScratchStackLimit || InUse + bytes > ChoiceScratchStackBudget) {
      return false;
    }
    InUse += bytes;
    Claimed += bytes;
    return true;
  }

private:
  static inline constinit thread_local std::uint32_t InUse = 0;
  std::uint32_t Claimed = 0;
};

// Machine-stack room for a scratch array of the bytes given, claimed from the claim, or null when
// it is too large or the thread's budget is spent (the array then comes from the thread's
// stack-based allocator). Must expand in the function that uses the memory.
#define QEL_CHOICE_SCRATCH_STACK(claim, bytes)                                                     \
  ((claim).Claim((bytes) + 15)                                                                     \
       ? ::Qelvane::Evaluable::AlignChoiceScratch(__builtin_alloca((bytes) + 15))                  \
       : nullptr)

// Evaluates the choice into the result; in a float result an int choice's values are converted.
template <class T>
void EvaluateChoiceIntoResult(const TAbstractTypedEvaluable &choice,
                              TTypedFunctionResult<T> &result, const TEvaluationContext &context) {
  if constexpr (std::is_same_v<T, float>) {
    if (choice.GetValueType() == TFunctionResultValueTraits<std::int32_t>::Code) {
      TFunctionResult<std::int32_t, 0> ints(reinterpret_cast<std::int32_t *>(result.GetValues()),
                                            result.GetCount());
      choice.EvaluateIntoResult(ints, context);
      const std::uint32_t n = std::min(ints.GetCount(), result.GetCount());
      for (std::uint32_t i = 0; i < n; ++i) {
        const float converted = float(ints.GetValues()[i]);
        std::memcpy(result.GetValues() + i, &converted, sizeof converted);
      }
      return;
    }
  }
  choice.EvaluateIntoResult(result, context);
}

// One value of the choice; in a float node an int choice's value converted.
template <class T>
void EvaluateChoiceInto(const TAbstractTypedEvaluable &choice, T &out,
                        const TEvaluationContext &context) {
  if constexpr (std::is_same_v<T, float>) {
    if (choice.GetValueType() == TFunctionResultValueTraits<std::int32_t>::Code) {
      std::int32_t value = 0;
      choice.EvaluateInto(value, context);
      out = float(value);
      return;
    }
  }
  choice.EvaluateInto(out, context);
}

// Per-choice buffers built in scratch memory, all before use, destroyed last first (also when a
// choice's evaluation throws), with a flag per choice telling whether it was evaluated.
template <class T> class TChoiceBuffers {
public:
  using TBuffer = TChildBatchValues<T>;

  TChoiceBuffers(void *flags, void *buffers, std::uint32_t count,
                 const TEvaluationContext &context, const TVariability *level)
      : Evaluated(static_cast<bool *>(flags)), Buffers(static_cast<TBuffer *>(buffers)) {
    std::memset(Evaluated, 0, count);
    for (; Built < count; ++Built) {
      new (&Buffers[Built]) TBuffer(context, level);
    }
  }
  ~TChoiceBuffers() {
    while (Built != 0) {
      Buffers[--Built].~TBuffer();
    }
  }
  TChoiceBuffers(const TChoiceBuffers &) = delete;
  TChoiceBuffers &operator=(const TChoiceBuffers &) = delete;

  // The buffer of choice j, evaluated from the choice on first use.
  const TBuffer &Get(std::uint32_t j, const TAbstractTypedEvaluable &choice,
                     const TEvaluationContext &context) {
    if (!Evaluated[j]) {
      EvaluateChoiceIntoResult(choice, Buffers[j].GetResult(), context);
      Evaluated[j] = true;
    }
    return Buffers[j];
  }

private:
  bool *Evaluated;
  TBuffer *Buffers;
  std::uint32_t Built = 0;
};

} // namespace Qelvane::Evaluable
