// What the operator node templates share besides their skeletons: the child result buffer a batch
// evaluation builds, the canonical-text formats, and the variant choice of factories.
#pragma once

#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/EvaluatorBatchLoops.h"
#include "evaluable/EvaluatorTypeName.h"

#include <cstdio>

namespace Qelvane::Evaluable {

// A temporary buffer of a child's values for one batch evaluation, filled on construction.
template <class T> class TEvaluatorChildValues {
public:
  TEvaluatorChildValues(const TAbstractTypedEvaluable &child, const TEvaluationContext &context)
      : Result(context, child.GetVariability(),
               child.HasFlag(TAbstractTypedEvaluable::FlagResultsByReference)) {
    child.EvaluateIntoResult(Result, context);
  }
  std::uint32_t GetCount() const { return Result.GetCount(); }
  TEvaluatorOperand<T> Operand() const { return {Result.GetValues(), Result.GetCount() > 1}; }

private:
  TFunctionResult<T, 3> Result;
};

// Values to write: one when every child holds one value and at most one is asked for, else the
// count asked for (so 0 writes nothing when a child is a batch).
inline std::uint32_t EvaluatorBatchCount(std::uint32_t count, bool everyChildHoldsOne) {
  return everyChildHoldsOne && count <= 1 ? 1 : count;
}

// The single-value variant serves nodes whose children all have one value per batch.
inline bool ChildrenHaveOneValue(TAbstractTypedEvaluable *const *children, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    if (children[i]->GetVariability()->GetFlag() == 0) {
      return false;
    }
  }
  return true;
}

// Canonical texts "Name<first,second>" and "Name<type>".
template <class A, class B> void FormatEvaluatorText(char *text, const char *evaluatorName) {
  std::snprintf(text, TTypedEvaluableDescription::TextCapacity, "%s<%s,%s>", evaluatorName,
                TEvaluatorTypeName<A>::Text, TEvaluatorTypeName<B>::Text);
}
template <class A> void FormatEvaluatorText(char *text, const char *evaluatorName) {
  std::snprintf(text, TTypedEvaluableDescription::TextCapacity, "%s<%s>", evaluatorName,
                TEvaluatorTypeName<A>::Text);
}

// Writes the defaults, then the policy's text, script name, operand count, form and batch form.
template <class E>
TTypedEvaluableDescription *DescribeEvaluator(const TAbstractTypedEvaluable &node,
                                              TTypedEvaluableDescription *record,
                                              std::int32_t operandCount) {
  node.TAbstractTypedEvaluable::Describe(record);
  E::FormatText(record->Text);
  record->ScriptName = E::ScriptName;
  record->OperandCount = operandCount;
  record->Form = E::Form;
  record->VectorisedBatch = E::BlockBatch ? 1 : 0;
  return record;
}

} // namespace Qelvane::Evaluable
