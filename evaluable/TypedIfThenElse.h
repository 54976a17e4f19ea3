// The typed conditional "ifte" of the expression language: a bool condition and two branches of
// one value type. Data use it to choose values per element (effect variants, per-unit values).
// A condition holding one value for the whole batch evaluates only the branch it selects, so an
// unchosen branch costs nothing and draws nothing; a per-element condition runs both branches over
// their whole batches and merges them element by element. Nodes come from the overload registry
// (see IfThenElseAndAssertingRegistration.h) and from Clone; children are not owned.
#pragma once

#include "evaluable/ChildBatchValues.h"
#include "evaluable/EvaluableHeapAllocation.h"

namespace Qelvane::Evaluable {

template <class T>
class TTypedIfThenElse final : public TFixedArityTypedEvaluableWithParamsStoredInDerived<T, 3> {
  using TBase = TFixedArityTypedEvaluableWithParamsStoredInDerived<T, 3>;

public:
  // On (condition, then-branch, else-branch); its level the highest of theirs.
  TTypedIfThenElse(TAbstractTypedEvaluable *condition, TAbstractTypedEvaluable *thenBranch,
                   TAbstractTypedEvaluable *elseBranch)
      : TBase(false, false), Children{condition, thenBranch, elseBranch} {
    this->SetParams(Children, 3, nullptr);
  }

  // Writes count values: the selected branch's where the condition holds one value, else the
  // element-wise merge of both branches.
  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &context) const override {
    T *out = static_cast<T *>(values);
    const TAbstractTypedEvaluable &condition = *this->GetChild(0);
    const TAbstractTypedEvaluable &thenBranch = *this->GetChild(1);
    const TAbstractTypedEvaluable &elseBranch = *this->GetChild(2);
    TChildBatchValues<bool> conditions(condition, context);
    TChildBatchValues<T> thenValues(thenBranch, context);
    TChildBatchValues<T> elseValues(elseBranch, context);
    conditions.Fill(condition, context);
    if (conditions.GetCount() == 1) {
      if (ReadChildBool(conditions, 0, 1)) {
        thenValues.Fill(thenBranch, context);
        thenValues.WriteTo(out, count);
      } else {
        elseValues.Fill(elseBranch, context);
        elseValues.WriteTo(out, count);
      }
      return;
    }
    thenValues.Fill(thenBranch, context);
    elseValues.Fill(elseBranch, context);
    for (std::uint32_t i = 0; i < count; ++i) {
      out[i] = ReadChildBool(conditions, i, count) ? thenValues.At(i, count)
                                                   : elseValues.At(i, count);
    }
  }

  // The same class on the same children.
  TAbstractTypedEvaluable *Clone(const TVariability *) const override {
    return new TTypedIfThenElse(this->GetChild(0), this->GetChild(1), this->GetChild(2));
  }
  // One per value type: shared nodes never mix conditionals of two types.
  const void *GetClassTag() const override { return &ClassTag; }
  static constexpr char ClassTag = 0;

  QEL_EVALUABLE_HEAP_ALLOCATION

private:
  TAbstractTypedEvaluable *Children[3];
};

} // namespace Qelvane::Evaluable
