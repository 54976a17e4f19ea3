// A three-operand operator node of the expression language ("ToFloat3" of three floats): the
// evaluator policy E gives the operand and result types and the per-value operation. B = 1 is the
// single-value variant, for children with one value per batch: it writes its one value to every
// output asked for, so a caller that asks for a batch gets it filled. B = 0 evaluates each child
// into a buffer and writes a value per element, from eight values on in blocks of four with every
// one-value operand broadcast.
#pragma once

#include "evaluable/TypedEvaluatorNodeSupport.h"

namespace Qelvane::Evaluable {

// out[i] = E::Apply(a_i, b_i, c_i) for i < n, in blocks of four from BinaryBlockThreshold values.
template <class E, class R, class A, class B, class C>
void RunTernaryEvaluatorBatch(R *out, std::uint32_t n, TEvaluatorOperand<A> a,
                              TEvaluatorOperand<B> b, TEvaluatorOperand<C> c) {
  std::uint32_t i = 0;
  if (n >= BinaryBlockThreshold) {
    const TEvaluatorBroadcastBlock<A> aBlock(a.Values[0]);
    const TEvaluatorBroadcastBlock<B> bBlock(b.Values[0]);
    const TEvaluatorBroadcastBlock<C> cBlock(c.Values[0]);
    for (; i + 4 <= n; i += 4) {
      E::ApplyBlock(out + i, a.Many ? a.Values + i : aBlock.Values,
                    b.Many ? b.Values + i : bBlock.Values, c.Many ? c.Values + i : cBlock.Values);
    }
  }
  for (; i < n; ++i) {
    out[i] = E::Apply(a.At(i), b.At(i), c.At(i));
  }
}

template <class E, int B>
class TTypedTernaryEvaluableWithEvaluator final
    : public TFixedArityTypedEvaluableWithInplaceValues<typename E::TResult, 3> {
  using TBase = TFixedArityTypedEvaluableWithInplaceValues<typename E::TResult, 3>;
  using TFirst = typename E::TFirst;
  using TSecond = typename E::TSecond;
  using TThird = typename E::TThird;
  using TResult = typename E::TResult;

public:
  // On the three children, in operand order, its level the highest of theirs.
  TTypedTernaryEvaluableWithEvaluator(TAbstractTypedEvaluable *const *children,
                                      const TVariability *contextVariability)
      : TBase(children, false, false, contextVariability, nullptr) {}

  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &context) const override {
    auto *out = static_cast<TResult *>(values);
    if constexpr (B == 1) {
      TFirst a{};
      TSecond b{};
      TThird c{};
      this->GetChild(0)->EvaluateInto(a, context);
      this->GetChild(1)->EvaluateInto(b, context);
      this->GetChild(2)->EvaluateInto(c, context);
      const TResult value = E::Apply(a, b, c);
      for (std::uint32_t i = 0; i < count; ++i) {
        out[i] = value;
      }
    } else {
      const TEvaluatorChildValues<TFirst> a(*this->GetChild(0), context);
      const TEvaluatorChildValues<TSecond> b(*this->GetChild(1), context);
      const TEvaluatorChildValues<TThird> c(*this->GetChild(2), context);
      const std::uint32_t n =
          EvaluatorBatchCount(count, a.GetCount() == 1 && b.GetCount() == 1 && c.GetCount() == 1);
      RunTernaryEvaluatorBatch<E>(out, n, a.Operand(), b.Operand(), c.Operand());
    }
  }
  // Both variants answer one function, the single-value class's.
  TRawFunction GetRawFunction() const override {
    return &TTypedTernaryEvaluableWithEvaluator<E, 1>::RawFunction;
  }
  TTypedEvaluableDescription *Describe(TTypedEvaluableDescription *record) const override {
    return DescribeEvaluator<E>(*this, record, 3);
  }
  // One per class and variant: shared nodes never mix two policies on the same children.
  const void *GetClassTag() const override { return &ClassTag; }
  static constexpr char ClassTag = 0;
  // The same class and variant on the same children.
  TAbstractTypedEvaluable *Clone(const TVariability *contextVariability) const override {
    TAbstractTypedEvaluable *children[] = {this->GetChild(0), this->GetChild(1), this->GetChild(2)};
    return new TTypedTernaryEvaluableWithEvaluator(children, contextVariability);
  }

  // The factory: the single-value variant when all three children have one value per batch.
  static TAbstractTypedEvaluable *Create(TAbstractTypedEvaluable *const *children,
                                         const TVariability *contextVariability) {
    if (ChildrenHaveOneValue(children, 3)) {
      return new TTypedTernaryEvaluableWithEvaluator<E, 1>(children, contextVariability);
    }
    return new TTypedTernaryEvaluableWithEvaluator<E, 0>(children, contextVariability);
  }

  // The operands at base + offsets[1..3], the result at base + offsets[0].
  static void RawFunction(std::uint8_t *base, const std::uint32_t *offsets,
                          const TEvaluationContext &) {
    *reinterpret_cast<TResult *>(base + offsets[0]) =
        E::Apply(*reinterpret_cast<const TFirst *>(base + offsets[1]),
                 *reinterpret_cast<const TSecond *>(base + offsets[2]),
                 *reinterpret_cast<const TThird *>(base + offsets[3]));
  }
};

} // namespace Qelvane::Evaluable
