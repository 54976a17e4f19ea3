// The typed checked value "asserting": yields a value expression's values and checks a bool
// condition beside them. Each failing element is reported to the designer through the assertion
// report (message box, "Ignore always" silences the check); with a fallback the failing element
// takes the fallback's value, without one it keeps the value's. Evaluation always goes on after a
// report. The message expression is evaluated only when a report is made. A condition holding
// one value evaluates only the source it selects; a per-element condition is checked element by
// element, with or without a fallback. Nodes come from the overload registry and from Clone;
// children are not owned.
#pragma once

#include "evaluable/ChildBatchValues.h"
#include "evaluable/EvaluableAssertReport.h"
#include "evaluable/EvaluableHeapAllocation.h"

namespace Qelvane::Evaluable {

template <class T>
class TTypedAsserting final : public TFixedArityTypedEvaluableWithParamsStoredInDerived<T, 4> {
  using TBase = TFixedArityTypedEvaluableWithParamsStoredInDerived<T, 4>;

public:
  // On (message, condition, value) and the fallback when not null; its level the highest of the
  // children's.
  TTypedAsserting(TAbstractTypedEvaluable *message, TAbstractTypedEvaluable *condition,
                  TAbstractTypedEvaluable *value, TAbstractTypedEvaluable *fallback)
      : TBase(false, false), Children{message, condition, value, fallback} {
    this->SetParams(Children, fallback != nullptr ? 4 : 3, nullptr);
  }

  // Writes count values, reporting every failing element (once for a one-value condition).
  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &context) const override {
    T *out = static_cast<T *>(values);
    const TAbstractTypedEvaluable &condition = *this->GetChild(1);
    const TAbstractTypedEvaluable &value = *this->GetChild(2);
    const TAbstractTypedEvaluable *fallback = GetFallback();
    TChildBatchValues<bool> conditions(condition, context);
    conditions.Fill(condition, context);
    if (conditions.GetCount() == 1) {
      const bool holds = ReadChildBool(conditions, 0, 1);
      if (!holds) {
        ReportFailure(context);
      }
      const TAbstractTypedEvaluable &source = !holds && fallback != nullptr ? *fallback : value;
      TChildBatchValues<T> sourceValues(source, context);
      sourceValues.Fill(source, context);
      sourceValues.WriteTo(out, count);
      return;
    }
    TChildBatchValues<T> valueValues(value, context);
    valueValues.Fill(value, context);
    const TAbstractTypedEvaluable &replacement = fallback != nullptr ? *fallback : value;
    TChildBatchValues<T> replacementValues(replacement, context);
    if (fallback != nullptr) {
      replacementValues.Fill(replacement, context);
    }
    const TChildBatchValues<T> &failed = fallback != nullptr ? replacementValues : valueValues;
    // An empty condition (a level with no values) checks nothing.
    const bool checked = conditions.GetCount() != 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (!checked || ReadChildBool(conditions, i, count)) {
        out[i] = valueValues.At(i, count);
      } else {
        ReportFailure(context);
        out[i] = failed.At(i, count);
      }
    }
  }

  // The message's first string for this context (empty when it yields none).
  TQelString<char> EvaluateMessage(const TEvaluationContext &context) const {
    const TAbstractTypedEvaluable &message = *this->GetChild(0);
    TChildBatchValues<TQelString<char>> text(message, context);
    text.Fill(message, context);
    return text.At(0, 1);
  }

  // The same class on the same children, the fallback present or absent alike.
  TAbstractTypedEvaluable *Clone(const TVariability *) const override {
    return new TTypedAsserting(this->GetChild(0), this->GetChild(1), this->GetChild(2),
                               GetFallback());
  }
  const void *GetClassTag() const override { return &ClassTag; }
  static constexpr char ClassTag = 0;

  // The fallback, or null.
  TAbstractTypedEvaluable *GetFallback() const {
    return this->GetChildCount() == 4 ? this->GetChild(3) : nullptr;
  }

  QEL_EVALUABLE_HEAP_ALLOCATION

private:
  // One report: the check's key is its four children (equal nodes share one silencing).
  void ReportFailure(const TEvaluationContext &context) const {
    TEvaluableAssertKey key;
    for (std::uint32_t i = 0; i < this->GetChildCount(); ++i) {
      key.Children[i] = this->GetChild(i);
    }
    ReportEvaluableAssertFailed(key, EvaluateMessage(context), TQelString<char>());
  }

  TAbstractTypedEvaluable *Children[4];
};

} // namespace Qelvane::Evaluable
