// The nodes that build vectors from separately computed components: "ToFloat3" of three floats
// (a ternary node) and "ToVector" of two to four floats or ints (n-ary nodes, one class per type
// and size, without single-value and batch variants). Components are copied as they are.
//
// The n-ary nodes share their parameter evaluation with the generated n-ary nodes, which pass a
// mini constant buffer: parameters marked constant in it are taken from it and their children are
// neither evaluated nor touched.
#pragma once

#include "evaluable/EvaluatorMathKernels.h"
#include "evaluable/TypedTernaryEvaluableWithEvaluator.h"

#include <cstdio>
#include <utility>

namespace Qelvane::Evaluable {

// (x, y, z) of three floats; blocks interleave four x, four y and four z into four float3.
struct TEvaluatorGenFloat3 {
  using TFirst = float;
  using TSecond = float;
  using TThird = float;
  using TResult = QelVector<float, 3>;
  static constexpr const char *ScriptName = "ToFloat3";
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  static constexpr bool BlockBatch = true;
  static void FormatText(char *text) {
    std::snprintf(text, TTypedEvaluableDescription::TextCapacity, "%s", "TEvaluatorGenFloat3");
  }
  static TResult Apply(float x, float y, float z) { return {x, y, z}; }
  static void ApplyBlock(TResult *out, const float *x, const float *y, const float *z) {
    __m128 g[3];
    MathKernelJoinFloat3Block(_mm_load_ps(x), _mm_load_ps(y), _mm_load_ps(z), g);
    MathKernelStoreFloat3Block(out, g);
  }
};

// The constants of a generated n-ary node: bit i of Mask set means parameter i is Values[i].
template <class T, std::uint32_t N> struct TMiniConstantBufferForNAryParameter {
  std::uint32_t Mask = 0;
  T Values[N] = {};
};

// Fills N parameters of type T from the children, or from the constant buffer where it marks
// them: the records of the children to evaluate are prefetched first, then each is evaluated for
// one value, in parameter order.
template <class T, std::uint32_t N> struct TNAryEvaluatorHelper {
  static void EvaluateParameters(T (&parameters)[N], TAbstractTypedEvaluable *const *children,
                                 const TEvaluationContext &context,
                                 const TMiniConstantBufferForNAryParameter<T, N> *constants) {
    const std::uint32_t mask = constants != nullptr ? constants->Mask : 0u;
    for (std::uint32_t i = 0; i < N; ++i) {
      if ((mask & (1u << i)) == 0) {
        __builtin_prefetch(children[i]);
      }
    }
    for (std::uint32_t i = 0; i < N; ++i) {
      if ((mask & (1u << i)) != 0) {
        parameters[i] = constants->Values[i];
      } else {
        children[i]->EvaluateInto(parameters[i], context);
      }
    }
  }
};
template <class T> using TNAryEvaluatorHelper2 = TNAryEvaluatorHelper<T, 2>;
template <class T> using TNAryEvaluatorHelper3 = TNAryEvaluatorHelper<T, 3>;
template <class T> using TNAryEvaluatorHelper4 = TNAryEvaluatorHelper<T, 4>;

// The vector of N components of type T (float or int) from N children of type T.
template <class T, std::uint32_t N> struct TEvaluatorToVector {
  static_assert(N >= 2 && N <= 4);
  using TParameter = T;
  using TResult = QelVector<T, int(N)>;
  static constexpr std::uint32_t Arity = N;
  static constexpr const char *ScriptName = "ToVector";
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  static constexpr bool BlockBatch = true;
  static void FormatText(char *text) {
    std::snprintf(text, TTypedEvaluableDescription::TextCapacity, "%s<%s,%d>", "TEvaluatorToVector",
                  TEvaluatorTypeName<T>::Text, int(N));
  }
  static TResult Apply(const T (&p)[N]) {
    TResult out;
    T *o = &out.x;
    for (std::uint32_t i = 0; i < N; ++i) {
      o[i] = p[i];
    }
    return out;
  }
};

// What the n-ary operator nodes share with the generated n-ary nodes: the constant-buffer pointer
// after the children (the operator nodes leave it unset), and the pool blocks sized for it.
template <class E, int B>
class TBaseTypedNAryEvaluableWithEvaluator
    : public TBaseBaseTypedNAryEvaluableWithEvaluator<typename E::TResult, E::Arity, E> {
  using TBase = TBaseBaseTypedNAryEvaluableWithEvaluator<typename E::TResult, E::Arity, E>;

public:
  TBaseTypedNAryEvaluableWithEvaluator(TAbstractTypedEvaluable *const *children,
                                       bool contextDependent,
                                       const TVariability *contextVariability)
      : TBase(children, contextDependent, contextVariability) {}

  static constexpr std::uint32_t BlockSize =
      PoolBlockSizeFor(sizeof(TBaseTypedNAryEvaluableWithEvaluator));
  QEL_EVALUABLE_POOL_ALLOCATION(BlockSize,
                                TPoolAllocationRegionSegregated<BlockSize, TAbstractTypedEvaluable>)

protected:
  const void *ConstantBuffer = nullptr;
};

// An n-ary operator node: its one Evaluate evaluates each child for one value and writes the
// vector. Children that hold several values per evaluation (one per particle) are evaluated into
// buffers instead, and every output asked for receives its own vector.
template <class E>
class TTypedNAryEvaluableWithEvaluator final : public TBaseTypedNAryEvaluableWithEvaluator<E, 0> {
  using TBase = TBaseTypedNAryEvaluableWithEvaluator<E, 0>;
  using T = typename E::TParameter;
  using TResult = typename E::TResult;
  static constexpr std::uint32_t N = E::Arity;

public:
  TTypedNAryEvaluableWithEvaluator(TAbstractTypedEvaluable *const *children,
                                   const TVariability *contextVariability)
      : TBase(children, false, contextVariability) {}

  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &context) const override {
    auto *out = static_cast<TResult *>(values);
    if (count <= 1) {
      T parameters[N];
      TAbstractTypedEvaluable *children[N];
      for (std::uint32_t i = 0; i < N; ++i) {
        children[i] = this->GetChild(i);
      }
      TNAryEvaluatorHelper<T, N>::EvaluateParameters(parameters, children, context, nullptr);
      out[0] = E::Apply(parameters);
      return;
    }
    EvaluateBatch(out, count, context, std::make_index_sequence<N>());
  }
  TTypedEvaluableDescription *Describe(TTypedEvaluableDescription *record) const override {
    return DescribeEvaluator<E>(*this, record, std::int32_t(N));
  }
  // One per class and variant: shared nodes never mix two policies on the same children.
  const void *GetClassTag() const override { return &ClassTag; }
  static constexpr char ClassTag = 0;
  // The same class on the same children, for the context given.
  TAbstractTypedEvaluable *Clone(const TVariability *contextVariability) const override {
    TAbstractTypedEvaluable *children[N];
    for (std::uint32_t i = 0; i < N; ++i) {
      children[i] = this->GetChild(i);
    }
    return new TTypedNAryEvaluableWithEvaluator(children, contextVariability);
  }
  // The factory: there is no variant to choose.
  static TAbstractTypedEvaluable *Create(TAbstractTypedEvaluable *const *children,
                                         const TVariability *contextVariability) {
    return new TTypedNAryEvaluableWithEvaluator(children, contextVariability);
  }

private:
  template <std::size_t... I>
  void EvaluateBatch(TResult *out, std::uint32_t count, const TEvaluationContext &context,
                     std::index_sequence<I...>) const {
    const TEvaluatorChildValues<T> buffers[N] = {
        TEvaluatorChildValues<T>(*this->GetChild(std::uint32_t(I)), context)...};
    bool everyChildHoldsOne = true;
    for (const TEvaluatorChildValues<T> &buffer : buffers) {
      everyChildHoldsOne = everyChildHoldsOne && buffer.GetCount() == 1;
    }
    const std::uint32_t n = EvaluatorBatchCount(count, everyChildHoldsOne);
    const TEvaluatorOperand<T> operands[N] = {buffers[I].Operand()...};
    for (std::uint32_t k = 0; k < n; ++k) {
      const T parameters[N] = {operands[I].At(k)...};
      out[k] = E::Apply(parameters);
    }
  }
};

} // namespace Qelvane::Evaluable
