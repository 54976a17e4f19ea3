// The batch skeletons shared by the operator nodes: given the children's values (each either a
// batch or one value standing for every element), write n results through the evaluator policy,
// either one value at a time (the plain loop) or in aligned blocks of four values (the block
// loop, for policies with a four-wide form). Whatever the split into blocks, every output equals
// the policy's one-value result for the operands at its index.
//
// A policy E with BlockBatch set provides ApplyBlock(out, operands...) on four consecutive values
// of each operand (16-byte aligned); it may provide ApplyRound on sixteen, which otherwise runs as
// four blocks.
#pragma once

#include <cstdint>

namespace Qelvane::Evaluable {

// The values of one child for a batch: its first value and whether it holds several.
template <class T> struct TEvaluatorOperand {
  const T *Values;
  bool Many;
  const T &At(std::uint32_t i) const { return Values[Many ? i : 0]; }
};

// Blocks need at least this many values in unary nodes; below, every value goes alone.
inline constexpr std::uint32_t UnaryBlockThreshold = 4;
// Binary nodes broadcast single operands into a block first, which pays from two blocks on.
inline constexpr std::uint32_t BinaryBlockThreshold = 8;
// Values per round of four blocks.
inline constexpr std::uint32_t EvaluatorRoundSize = 16;

// Sixteen values of a policy: its own round when it has one, else four blocks.
template <class E, class R, class... A> void ApplyEvaluatorRound(R *out, const A *...operands) {
  if constexpr (requires { E::ApplyRound(out, operands...); }) {
    E::ApplyRound(out, operands...);
  } else {
    for (std::uint32_t k = 0; k < EvaluatorRoundSize; k += 4) {
      E::ApplyBlock(out + k, (operands + k)...);
    }
  }
}

// Four copies of an operand's only value, so that a block of the other operand meets a block.
template <class T> struct alignas(16) TEvaluatorBroadcastBlock {
  T Values[4];
  explicit TEvaluatorBroadcastBlock(const T &value) : Values{value, value, value, value} {}
};

// out[i] = E::Apply(a_i) for i < n, in blocks when E has a block form.
template <class E, class R, class A>
void RunUnaryEvaluatorBatch(R *out, std::uint32_t n, TEvaluatorOperand<A> a) {
  std::uint32_t i = 0;
  if constexpr (E::BlockBatch) {
    if (n >= UnaryBlockThreshold) {
      const TEvaluatorBroadcastBlock<A> block(a.Values[0]);
      if (a.Many) {
        for (; i + EvaluatorRoundSize <= n; i += EvaluatorRoundSize) {
          ApplyEvaluatorRound<E>(out + i, a.Values + i);
        }
      }
      for (; i + 4 <= n; i += 4) {
        E::ApplyBlock(out + i, a.Many ? a.Values + i : block.Values);
      }
    }
  }
  for (; i < n; ++i) {
    out[i] = E::Apply(a.At(i));
  }
}

// out[i] = E::Apply(a_i, b_i) for i < n; rounds of sixteen only when both operands are batches.
template <class E, class R, class A, class B>
void RunBinaryEvaluatorBatch(R *out, std::uint32_t n, TEvaluatorOperand<A> a,
                             TEvaluatorOperand<B> b) {
  std::uint32_t i = 0;
  if constexpr (E::BlockBatch) {
    if (n >= BinaryBlockThreshold) {
      const TEvaluatorBroadcastBlock<A> aBlock(a.Values[0]);
      const TEvaluatorBroadcastBlock<B> bBlock(b.Values[0]);
      if (a.Many && b.Many) {
        for (; i + EvaluatorRoundSize <= n; i += EvaluatorRoundSize) {
          ApplyEvaluatorRound<E>(out + i, a.Values + i, b.Values + i);
        }
      }
      for (; i + 4 <= n; i += 4) {
        E::ApplyBlock(out + i, a.Many ? a.Values + i : aBlock.Values,
                      b.Many ? b.Values + i : bBlock.Values);
      }
    }
  }
  for (; i < n; ++i) {
    out[i] = E::Apply(a.At(i), b.At(i));
  }
}

} // namespace Qelvane::Evaluable
