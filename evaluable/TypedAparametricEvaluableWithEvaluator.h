// A node of an intrinsic without arguments ("UnitRand", the random shapes, the homogeneous
// layouts): no children, one class per evaluator policy E and no single-value/batch pair, since
// the one Evaluate writes whatever number of values is asked for. The node is volatile, so
// neither it nor any node above it is ever folded into a constant, and its level is the creation
// context's volatile level ("Always" without one). Nodes without children are never shared.
#pragma once

#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/VariabilityIndex.h"

namespace Qelvane::Evaluable {

template <class E>
class TTypedAparametricEvaluableWithEvaluator final
    : public TAparametricTypedEvaluable<typename E::TResult> {
  using TResult = typename E::TResult;

public:
  explicit TTypedAparametricEvaluableWithEvaluator(const TVariability *contextVariability)
      : TAparametricTypedEvaluable<TResult>(contextVariability != nullptr
                                                ? contextVariability
                                                : GetVariabilityAt(TVariabilities::Always),
                                            true, false) {}

  // Writes count values to values (16-byte aligned); the result buffer is not used.
  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &context) const override {
    E::Run(static_cast<TResult *>(values), count, context);
  }
  const void *GetClassTag() const override { return &ClassTag; }
  // The policy's text, form and batch form; no script name, no operand.
  TTypedEvaluableDescription *Describe(TTypedEvaluableDescription *record) const override {
    this->TAbstractTypedEvaluable::Describe(record);
    E::FormatText(record->Text);
    record->ScriptName = "";
    record->OperandCount = 0;
    record->Form = E::Form;
    record->VectorisedBatch = E::BlockBatch ? 1 : 0;
    return record;
  }
  // A node of the same class, as the factory builds it for the context variability.
  TAbstractTypedEvaluable *Clone(const TVariability *contextVariability) const override {
    return new TTypedAparametricEvaluableWithEvaluator(contextVariability);
  }

  // The factory; there are no children to read.
  static TAbstractTypedEvaluable *Create(TAbstractTypedEvaluable *const *,
                                         const TVariability *contextVariability) {
    return new TTypedAparametricEvaluableWithEvaluator(contextVariability);
  }

  // One per class.
  static constexpr char ClassTag = 0;
};

} // namespace Qelvane::Evaluable
