// A two-operand operator node of the expression language ("+", "<", "min"...): the evaluator
// policy E gives the operand and result types and the per-value operation, which is compiled into
// the node's evaluation and its raw function. B = 1 is the single-value variant, for children that
// have one value per batch; B = 0 the batch variant, which evaluates each child into a buffer and
// writes a value per element, in blocks of four when the policy has a four-wide form.
//
// A policy may take the evaluation context as a third argument of Apply (randomRange draws from
// the context's generator), may run its batches itself (RunBatch, where its remaining values use
// another form than one value alone) and may be volatile (Volatile: the node takes the context's
// volatile level, and under "ParticleAlways" stays the batch variant so every element draws).
#pragma once

#include "evaluable/TypedEvaluatorNodeSupport.h"

namespace Qelvane::Evaluable {

template <class E, int B>
class TTypedBinaryEvaluableWithEvaluator final
    : public TFixedArityTypedEvaluableWithInplaceValues<typename E::TResult, 2> {
  using TBase = TFixedArityTypedEvaluableWithInplaceValues<typename E::TResult, 2>;
  using TFirst = typename E::TFirst;
  using TSecond = typename E::TSecond;
  using TResult = typename E::TResult;

public:
  // On the two children (first operand first), its level the higher of theirs.
  TTypedBinaryEvaluableWithEvaluator(TAbstractTypedEvaluable *const *children,
                                     const TVariability *contextVariability)
      : TBase(children, IsVolatile, false, contextVariability, nullptr) {}

  // The single-value variant writes values[0] only, whatever the count.
  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &context) const override {
    auto *out = static_cast<TResult *>(values);
    if constexpr (B == 1) {
      TFirst a{};
      TSecond b{};
      this->GetChild(0)->EvaluateInto(a, context);
      this->GetChild(1)->EvaluateInto(b, context);
      out[0] = ApplyOne(a, b, context);
    } else {
      const TEvaluatorChildValues<TFirst> a(*this->GetChild(0), context);
      const TEvaluatorChildValues<TSecond> b(*this->GetChild(1), context);
      const std::uint32_t n = EvaluatorBatchCount(count, a.GetCount() == 1 && b.GetCount() == 1);
      if constexpr (requires { E::RunBatch(out, n, a.Operand(), b.Operand(), context); }) {
        E::RunBatch(out, n, a.Operand(), b.Operand(), context);
      } else {
        RunBinaryEvaluatorBatch<E>(out, n, a.Operand(), b.Operand());
      }
    }
  }
  // One raw function for both variants: the single-value class's.
  TRawFunction GetRawFunction() const override {
    return &TTypedBinaryEvaluableWithEvaluator<E, 1>::RawFunction;
  }
  const void *GetClassTag() const override { return &ClassTag; }
  TTypedEvaluableDescription *Describe(TTypedEvaluableDescription *record) const override {
    return DescribeEvaluator<E>(*this, record, 2);
  }
  // The same class and variant on the same children.
  TAbstractTypedEvaluable *Clone(const TVariability *contextVariability) const override {
    TAbstractTypedEvaluable *children[] = {this->GetChild(0), this->GetChild(1)};
    return new TTypedBinaryEvaluableWithEvaluator(children, contextVariability);
  }

  // The factory: the single-value variant when both children have one value per batch (and, for
  // a volatile policy, the context's level is not "ParticleAlways").
  static TAbstractTypedEvaluable *Create(TAbstractTypedEvaluable *const *children,
                                         const TVariability *contextVariability) {
    const bool drawsPerElement =
        IsVolatile && contextVariability != nullptr &&
        contextVariability == GetVariabilityAt(TVariabilities::ParticleAlways);
    if (ChildrenHaveOneValue(children, 2) && !drawsPerElement) {
      return new TTypedBinaryEvaluableWithEvaluator<E, 1>(children, contextVariability);
    }
    return new TTypedBinaryEvaluableWithEvaluator<E, 0>(children, contextVariability);
  }

  // One per class and variant.
  static constexpr char ClassTag = 0;

  // Operand 1 at base + offsets[1], operand 2 at base + offsets[2], result at base + offsets[0].
  static void RawFunction(std::uint8_t *base, const std::uint32_t *offsets,
                          const TEvaluationContext &context) {
    *reinterpret_cast<TResult *>(base + offsets[0]) =
        ApplyOne(*reinterpret_cast<const TFirst *>(base + offsets[1]),
                 *reinterpret_cast<const TSecond *>(base + offsets[2]), context);
  }

private:
  static constexpr bool IsVolatile = [] {
    if constexpr (requires { E::Volatile; }) {
      return bool(E::Volatile);
    } else {
      return false;
    }
  }();
  static TResult ApplyOne(const TFirst &a, const TSecond &b, const TEvaluationContext &context) {
    if constexpr (requires { E::Apply(a, b, context); }) {
      return E::Apply(a, b, context);
    } else {
      return E::Apply(a, b);
    }
  }
};

} // namespace Qelvane::Evaluable
