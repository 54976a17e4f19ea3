// The executable context getters: leaves that read a named value out of the evaluation context
// (an action's parameter, a panel's input, a particle slice's field) instead of computing it.
// The single-value form reads one value of its type; the memory-view form hands a whole run of
// values (a TContextMemoryView bound under the name) to its consumer, letting the consumer's
// result point at the bound memory when it can. The name is looked up at every evaluation along
// the context's chain, innermost context first and, within one context, first added first.
//
// Data mistakes yield defaults: a missing name gives T's default silently; a value of another
// type under the name (int and unsigned share their bits) gives T's default and one report per
// name; a memory-view getter without a bound view yields an empty view.
#pragma once

#include "core/runtime/FastToken.h"
#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/ContextMemoryView.h"
#include "evaluable/EvaluableHeapAllocation.h"

#include <cstdint>

namespace Qelvane::Evaluable {

// Context names are interned in their own table.
using TContextNameToken = TFastToken1;

// The entry of that name nearest along the context's chain, or null.
const TEvaluationContextEntry *FindContextEntry(const TEvaluationContext &context,
                                                TContextNameToken name);
// True when an entry of that type code may be read as a value of the wanted code: equal codes,
// or int and unsigned (which share their bits); the entry must hold an object.
bool ContextEntryHasValueType(const TEvaluationContextEntry &entry, std::int32_t wantedCode);
// The view bound under the name (an object-reference entry holding a TContextMemoryView), or an
// empty view when the name is missing or holds something else.
TContextMemoryView FindContextMemoryView(const TEvaluationContext &context, TContextNameToken name);
// Reports once per name that the context binds the name to a value of another type.
void ReportContextTypeMismatch(TContextNameToken name, std::int32_t wantedCode,
                               std::int32_t foundCode);

// The single-value read of T: the value bound under the name, or T's default (missing name, or a
// value of another type, reported once).
template <class T> T FindContextValue(const TEvaluationContext &context, TContextNameToken name) {
  const TEvaluationContextEntry *entry = FindContextEntry(context, name);
  if (entry == nullptr) {
    return T{};
  }
  constexpr std::int32_t code = TFunctionResultValueTraits<T>::Code;
  if (!ContextEntryHasValueType(*entry, code)) {
    ReportContextTypeMismatch(name, code, entry->GetValueTypeCode());
    return T{};
  }
  return *static_cast<const T *>(entry->GetObject());
}

// Hands the view to the result: adopted by results that can point at outside memory; otherwise
// copied (as many values as both hold), then the first value spread when the view holds fewer
// values than the result; an empty view leaves the result's values at T's default.
template <class T>
void CopyViewIntoResult(TTypedFunctionResult<T> &result, const TContextMemoryView &view) {
  T *first = static_cast<T *>(view.First);
  const std::uint32_t n = first != nullptr ? view.Count : 0;
  if (result.AttachView(TValueView<T>{first, n}, false)) {
    return;
  }
  const std::uint32_t held = result.GetCount();
  if (n == 0) {
    result.ResetRange(0, held);
    return;
  }
  T *values = result.GetValues();
  if (values != first) {
    const std::uint32_t copied = n < held ? n : held;
    for (std::uint32_t i = 0; i < copied; ++i) {
      values[i] = first[i];
    }
  }
  if (n < held && held >= 2) {
    result.SpreadFirstValue();
  }
}

template <class T, int MemoryView>
class TTypedEvaluableGetFromContext final : public TAparametricTypedEvaluable<T> {
public:
  // Reads the name at the variability given; the memory-view form asks its consumers for empty
  // results it can point at the bound memory.
  TTypedEvaluableGetFromContext(const TVariability *variability, TContextNameToken name)
      : TAparametricTypedEvaluable<T>(variability, false, false), Name(name) {
    if constexpr (MemoryView != 0) {
      this->MarkResultsByReference();
    }
  }

  // Single value: writes the value (or T's default) into the first output value only. Memory
  // view: hands the view to the result, or without one writes count values (the view's, its first
  // value repeated when it holds fewer, T's default when it is empty).
  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *result,
                const TEvaluationContext &context) const override {
    T *out = static_cast<T *>(values);
    if constexpr (MemoryView == 0) {
      if (count != 0) {
        out[0] = FindContextValue<T>(context, Name);
      }
    } else {
      const TContextMemoryView view = FindContextMemoryView(context, Name);
      if (result != nullptr) {
        CopyViewIntoResult(*static_cast<TTypedFunctionResult<T> *>(result), view);
        return;
      }
      const T *first = static_cast<const T *>(view.First);
      const std::uint32_t n = first != nullptr ? view.Count : 0;
      for (std::uint32_t i = 0; i < count; ++i) {
        out[i] = n == 0 ? T{} : first[i < n ? i : 0];
      }
    }
  }

  const void *GetClassTag() const override { return &ClassTag; }
  static constexpr char ClassTag = 0;

  TContextNameToken GetName() const { return Name; }

  QEL_EVALUABLE_HEAP_ALLOCATION

private:
  TContextNameToken Name;
};

} // namespace Qelvane::Evaluable
