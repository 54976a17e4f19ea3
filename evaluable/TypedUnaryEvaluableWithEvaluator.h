// A one-operand operator node of the expression language ("abs", "sin", "ilog2"...): the
// evaluator policy E gives the argument and result types and the per-value operation, which is
// compiled into the node's evaluation and its raw function. B = 1 is the single-value variant, for
// a child that has one value per batch; B = 0 the batch variant, which evaluates the child into a
// buffer and writes a value per element, in blocks of four when the policy has a four-wide form.
// A policy may run its batches itself (RunBatch: a block copy, or a pass that needs to know how
// many values the child's buffer holds).
#pragma once

#include "evaluable/TypedEvaluatorNodeSupport.h"

namespace Qelvane::Evaluable {

template <class E, int B>
class TTypedUnaryEvaluableWithEvaluator final
    : public TFixedArityTypedEvaluableWithInplaceValues<typename E::TResult, 1> {
  using TBase = TFixedArityTypedEvaluableWithInplaceValues<typename E::TResult, 1>;
  using TArgument = typename E::TArgument;
  using TResult = typename E::TResult;

public:
  // On the child, its level the child's.
  TTypedUnaryEvaluableWithEvaluator(TAbstractTypedEvaluable *const *children,
                                    const TVariability *contextVariability)
      : TBase(children, false, false, contextVariability, nullptr) {}

  // The single-value variant writes values[0] only, whatever the count.
  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &context) const override {
    auto *out = static_cast<TResult *>(values);
    if constexpr (B == 1) {
      TArgument a{};
      this->GetChild(0)->EvaluateInto(a, context);
      out[0] = E::Apply(a);
    } else {
      const TEvaluatorChildValues<TArgument> a(*this->GetChild(0), context);
      const std::uint32_t n = EvaluatorBatchCount(count, a.GetCount() == 1);
      if constexpr (requires { E::RunBatch(out, n, a.Operand(), a.GetCount()); }) {
        E::RunBatch(out, n, a.Operand(), a.GetCount());
      } else {
        RunUnaryEvaluatorBatch<E>(out, n, a.Operand());
      }
    }
  }
  // One raw function for both variants: the single-value class's.
  TRawFunction GetRawFunction() const override {
    return &TTypedUnaryEvaluableWithEvaluator<E, 1>::RawFunction;
  }
  const void *GetClassTag() const override { return &ClassTag; }
  TTypedEvaluableDescription *Describe(TTypedEvaluableDescription *record) const override {
    return DescribeEvaluator<E>(*this, record, 1);
  }
  // The same class and variant on the same child.
  TAbstractTypedEvaluable *Clone(const TVariability *contextVariability) const override {
    TAbstractTypedEvaluable *children[] = {this->GetChild(0)};
    return new TTypedUnaryEvaluableWithEvaluator(children, contextVariability);
  }

  // The factory: the single-value variant when the child has one value per batch.
  static TAbstractTypedEvaluable *Create(TAbstractTypedEvaluable *const *children,
                                         const TVariability *contextVariability) {
    if (ChildrenHaveOneValue(children, 1)) {
      return new TTypedUnaryEvaluableWithEvaluator<E, 1>(children, contextVariability);
    }
    return new TTypedUnaryEvaluableWithEvaluator<E, 0>(children, contextVariability);
  }

  // One per class and variant.
  static constexpr char ClassTag = 0;

  // The argument at base + offsets[1], the result at base + offsets[0].
  static void RawFunction(std::uint8_t *base, const std::uint32_t *offsets,
                          const TEvaluationContext &) {
    *reinterpret_cast<TResult *>(base + offsets[0]) =
        E::Apply(*reinterpret_cast<const TArgument *>(base + offsets[1]));
  }
};

} // namespace Qelvane::Evaluable
