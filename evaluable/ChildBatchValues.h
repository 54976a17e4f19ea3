// The values of one child of a choosing node ("ifte", "asserting", selections) for one batch
// evaluation, in a temporary result on the calling thread's stack allocator. Children are meant to
// hold one value (standing for the whole batch) or the whole batch; a child holding any other
// count is read safely: its first value spread, never a read beyond what it holds, and the value
// type's default when it holds nothing. Data mistakes then give visible values, never stale
// outputs or stray reads.
#pragma once

#include "evaluable/AbstractTypedEvaluable.h"

#include <cstdint>

namespace Qelvane::Evaluable {

template <class T> class TChildBatchValues {
public:
  // An empty buffer sized for the child's level in the context; nothing is evaluated yet.
  TChildBatchValues(const TAbstractTypedEvaluable &child, const TEvaluationContext &context)
      : Result(context, child.GetVariability(),
               child.HasFlag(TAbstractTypedEvaluable::FlagResultsByReference)) {}
  // An empty buffer sized for a level of the context (a node's own level).
  TChildBatchValues(const TEvaluationContext &context, const TVariability *level)
      : Result(context, level, false) {}
  TChildBatchValues(const TChildBatchValues &) = delete;
  TChildBatchValues &operator=(const TChildBatchValues &) = delete;

  // Evaluates the child into the buffer.
  void Fill(const TAbstractTypedEvaluable &child, const TEvaluationContext &context) {
    child.EvaluateIntoResult(Result, context);
  }
  // The buffer itself, for children that write into it.
  TTypedFunctionResult<T> &GetResult() { return Result; }
  // Values held.
  std::uint32_t GetCount() const { return Result.GetCount(); }
  // Element i of a batch of count elements: value i when the child holds count values or more,
  // else its first value, else T's default.
  const T &At(std::uint32_t i, std::uint32_t count) const {
    const std::uint32_t held = Result.GetCount();
    if (held >= count && i < held) {
      return Result.GetValues()[i];
    }
    return held != 0 ? Result.GetValues()[0] : Default();
  }
  // Writes count elements into out, each as At says.
  void WriteTo(T *out, std::uint32_t count) const {
    for (std::uint32_t i = 0; i < count; ++i) {
      out[i] = At(i, count);
    }
  }

private:
  static const T &Default() {
    static const T value{};
    return value;
  }

  TFunctionResult<T, 3> Result;
};

// Whether element i of a bool child's batch holds: any non-zero byte is true, so values written
// by raw functions read the same as C++ bools. A child holding nothing answers empty.
inline bool ReadChildBool(const TChildBatchValues<bool> &values, std::uint32_t i,
                          std::uint32_t count) {
  const bool &value = values.At(i, count);
  return *reinterpret_cast<const unsigned char *>(&value) != 0;
}

} // namespace Qelvane::Evaluable
