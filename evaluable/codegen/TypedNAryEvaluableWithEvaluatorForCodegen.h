// The generated expression nodes: each composite expression of the game data that the member
// table lists is compiled into one node class, TTypedNAryEvaluableWithEvaluatorForCodegen<E>,
// whose evaluator E holds the formula. Typing finds the class by the digest of the expression's
// canonical form (CodegenRegistration.h), builds it over the expression's parameter leaves and
// evaluates it in place of the interpreted tree, one pass for one value or a whole batch.
//
// Class chain: TTypedNAryEvaluableWithEvaluatorForCodegen<E> (Evaluate, the factory)
//   -> TBaseTypedNAryEvaluableWithEvaluator<E, 1> (nothing of its own)
//   -> TBaseBaseTypedNAryEvaluableWithEvaluator<T, N, TCodegenVariant> (the owned mini constant
//      buffer, the live count, the size-class pool)
//   -> TFixedArityTypedEvaluableWithInplaceValues<T, N> (the N parameters in place).
//
// Nodes come from five size classes of the typed-node pools, the smallest whose block holds the
// node; the class boundaries are the sizes of the nodes of 3, 7, 11, 14 and 21 parameters.
#pragma once

#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/ComparisonEvaluators.h"
#include "evaluable/EvaluableOverloadRegistry.h"
#include "evaluable/EvaluatorRandomGenerator.h"
#include "evaluable/NaryEvaluators.h"
#include "evaluable/TypingFrame.h"
#include "evaluable/codegen/CodegenRandom.h"
#include "evaluable/codegen/NAryEvaluatorHelper.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>

namespace Qelvane::Evaluable {

// Forces the whole evaluation of a member into one function (see Evaluate). Sanitizer builds keep
// the compiler's own choices: forced inlining of instrumented code makes the one source holding
// every member take many times longer to build, for no change in what it computes.
#if defined(QEL_SANITIZER_BUILD)
#define QEL_CODEGEN_FLATTEN
#else
#define QEL_CODEGEN_FLATTEN [[gnu::flatten]]
#endif

// The variant tag of the common base that owns a mini constant buffer.
struct TCodegenVariant {};

// The scratch area of a reordering: the largest arity it accepts.
inline constexpr std::uint32_t CodegenMaxRemapCount = 64;

// Reorders the list in place by the order table: entry i of the list becomes the former entry
// table[i]. Answers false, leaving the list as it was, when count exceeds the scratch area or an
// entry of the table is not below count.
bool RemapCodeGenParameters(TAbstractTypedEvaluable **parameters, std::uint32_t count,
                            const std::uint8_t *table);

// Generated nodes alive now (constructions minus destructions, discarded ones included).
std::int64_t GetLiveCodegenNodeCount();
// Counts one construction (+1) or destruction (-1).
void CountLiveCodegenNode(std::int64_t change);

namespace Detail {
// The layout of a generated node of N parameters, measured for the size classes.
template <std::uint32_t N>
struct TCodegenNodeProbe : TFixedArityAbstractTypedEvaluableWithInplaceParams<N> {
  TBaseMiniConstantBufferForCodegen *Buffer;
};
template <std::uint32_t N>
inline constexpr std::uint32_t CodegenNodeBytes = PoolBlockSizeFor(sizeof(TCodegenNodeProbe<N>));
} // namespace Detail

// The block sizes of the five size classes, smallest first.
inline constexpr std::uint32_t CodegenSizeClassCount = 5;
inline constexpr std::array<std::uint32_t, CodegenSizeClassCount> CodegenBlockSizes = {
    Detail::CodegenNodeBytes<3>, Detail::CodegenNodeBytes<7>, Detail::CodegenNodeBytes<11>,
    Detail::CodegenNodeBytes<14>, Detail::CodegenNodeBytes<21>};

// The index of the smallest size class whose block holds a node of N parameters.
template <std::uint32_t N> constexpr std::uint32_t CodegenSizeClassOf() {
  for (std::uint32_t i = 0; i < CodegenSizeClassCount; ++i) {
    if (CodegenBlockSizes[i] >= Detail::CodegenNodeBytes<N>) {
      return i;
    }
  }
  return CodegenSizeClassCount;
}

// The common base of every generated node with result type T and N parameters.
template <class T, std::uint32_t N>
class TBaseBaseTypedNAryEvaluableWithEvaluator<T, N, TCodegenVariant>
    : public TFixedArityTypedEvaluableWithInplaceValues<T, N> {
public:
  static constexpr std::uint32_t SizeClass = CodegenSizeClassOf<N>();
  static_assert(SizeClass < CodegenSizeClassCount, "no size class holds this node");
  static constexpr std::uint32_t BlockSize = CodegenBlockSizes[SizeClass];

  // A random node starts from the context variability, "Always" without one; any other from
  // none. The variability then rises to the parameters' highest.
  TBaseBaseTypedNAryEvaluableWithEvaluator(TAbstractTypedEvaluable *const *parameters, bool random,
                                           const TVariability *contextVariability)
      : TFixedArityTypedEvaluableWithInplaceValues<T, N>(
            parameters, random, false, random ? contextVariability : nullptr,
            random ? (contextVariability != nullptr ? contextVariability
                                                    : GetVariabilityAt(TVariabilities::Always))
                   : nullptr) {
    CountLiveCodegenNode(1);
  }
  // Frees the buffer.
  ~TBaseBaseTypedNAryEvaluableWithEvaluator() override {
    delete MiniConstantBuffer;
    CountLiveCodegenNode(-1);
  }

  // The node's constant buffer, or null.
  const TBaseMiniConstantBufferForCodegen *GetMiniConstantBuffer() const {
    return MiniConstantBuffer;
  }

  QEL_EVALUABLE_POOL_ALLOCATION(BlockSize,
                                TPoolAllocationRegionSegregated<BlockSize, TAbstractTypedEvaluable>)

protected:
  TBaseMiniConstantBufferForCodegen *MiniConstantBuffer = nullptr;
};

// The middle layer of a generated node's class: adds nothing.
template <class E>
class TBaseTypedNAryEvaluableWithEvaluator<E, 1>
    : public TBaseBaseTypedNAryEvaluableWithEvaluator<typename E::TResult, E::TGathering::Count,
                                                      TCodegenVariant> {
  using TBase = TBaseBaseTypedNAryEvaluableWithEvaluator<typename E::TResult, E::TGathering::Count,
                                                         TCodegenVariant>;

public:
  using TBase::TBase;
};

// What a 4-wide form returns for a result type: four lanes (a mask for bool, packed vectors for
// float3 and float2).
template <class T> struct TCodegenWideResultOf;
template <> struct TCodegenWideResultOf<float> { using Type = TFloat4; };
template <> struct TCodegenWideResultOf<std::int32_t> { using Type = TInt4; };
template <> struct TCodegenWideResultOf<std::uint32_t> { using Type = TInt4; };
template <> struct TCodegenWideResultOf<bool> { using Type = TMask4; };
template <> struct TCodegenWideResultOf<Vector3> { using Type = TPackedFloat3; };
template <> struct TCodegenWideResultOf<Vector2> { using Type = TPackedFloat2; };
template <> struct TCodegenWideResultOf<Int2> { using Type = TPackedInt2; };
template <class T> using TCodegenWideResult = typename TCodegenWideResultOf<T>::Type;

// Stores group g of a 4-wide result at out (four values from element 4g).
inline void StoreCodegenGroup(float *out, std::uint32_t g, TFloat4 v) {
  _mm_storeu_ps(out + 4 * g, v.V);
}
inline void StoreCodegenGroup(std::int32_t *out, std::uint32_t g, TInt4 v) {
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 4 * g), v.V);
}
inline void StoreCodegenGroup(std::uint32_t *out, std::uint32_t g, TInt4 v) {
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 4 * g), v.V);
}
// Bools as four bytes of 0 or 1.
inline void StoreCodegenGroup(bool *out, std::uint32_t g, TMask4 v) {
  StoreBoolLanes(out + 4 * g, _mm_castps_si128(v.V));
}
inline void StoreCodegenGroup(Vector3 *out, std::uint32_t g, const TPackedFloat3 &v) {
  float *f = &out[4 * g].x;
  _mm_storeu_ps(f, v.G[0]);
  _mm_storeu_ps(f + 4, v.G[1]);
  _mm_storeu_ps(f + 8, v.G[2]);
}
inline void StoreCodegenGroup(Vector2 *out, std::uint32_t g, const TPackedFloat2 &v) {
  float *f = &out[4 * g].x;
  _mm_storeu_ps(f, v.G[0]);
  _mm_storeu_ps(f + 4, v.G[1]);
}
inline void StoreCodegenGroup(Int2 *out, std::uint32_t g, const TPackedInt2 &v) {
  auto *f = reinterpret_cast<__m128i *>(&out[4 * g].x);
  _mm_storeu_si128(f, v.G[0]);
  _mm_storeu_si128(f + 1, v.G[1]);
}

// A generated node: E is its evaluator (see CodegenRegistration.h for what E declares).
template <class E>
class TTypedNAryEvaluableWithEvaluatorForCodegen final
    : public TBaseTypedNAryEvaluableWithEvaluator<E, 1> {
  using TBase = TBaseTypedNAryEvaluableWithEvaluator<E, 1>;
  using TGathering = typename E::TGathering;
  using TResult = typename E::TResult;
  static constexpr std::uint32_t N = TGathering::Count;
  static constexpr std::uint32_t K = TGathering::Shape;

public:
  // Built over the N parameters already in stored order; makes the constant buffer when two or
  // more parameters are constant (its failure undoes the base and passes on).
  TTypedNAryEvaluableWithEvaluatorForCodegen(TAbstractTypedEvaluable *const *parameters,
                                             const TVariability *contextVariability)
      : TBase(parameters, E::Random, contextVariability) {
    this->MiniConstantBuffer = TGathering::CreateMiniConstantBuffer(parameters, N);
  }

  // The factory registered under the member's key: null when the leaves are not the member's
  // (their count or value types differ from its row, as when two trees of different value types
  // share one digest); otherwise reorders the caller's leaves in place into stored order and
  // builds the node in a block of its size class, returning the block when construction throws.
  static TAbstractTypedEvaluable *Create(TAbstractTypedEvaluable *const *leaves,
                                         std::uint32_t count, TTypingFrame *frame) {
    if (count != N || !HasMemberTypes(leaves, std::make_index_sequence<N>())) {
      return nullptr;
    }
    auto **list = const_cast<TAbstractTypedEvaluable **>(leaves);
    void *block = TBase::operator new(sizeof(TTypedNAryEvaluableWithEvaluatorForCodegen));
    if constexpr (N != 0) {
      RemapCodeGenParameters(list, count, E::Order.data());
    }
    try {
      return new (block) TTypedNAryEvaluableWithEvaluatorForCodegen(
          list, frame != nullptr ? frame->GetContextVariability() : nullptr);
    } catch (...) {
      TBase::operator delete(block);
      throw;
    }
  }

  // Flattened: the formula's lane helpers and packed kernels are small, but a catalogue group's
  // source instantiates dozens of members, and past the compiler's growth limits it would call
  // them out of line, four elements and several memory round trips per call.
  QEL_CODEGEN_FLATTEN void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *,
                                     const TEvaluationContext &context) const override {
    TGathering frame(*this, context, this->MiniConstantBuffer);
    TCodegenDraws draws(E::Random ? &GetEvaluatorRandomGenerator(context) : nullptr);
    auto *out = static_cast<TResult *>(values);
    if constexpr (TGathering::OneValue) {
      out[0] = Single(frame, draws, 0, std::make_index_sequence<N>());
    } else {
      if (frame.HasEmptyParameter()) {
        return;
      }
      const std::uint32_t n = frame.IsAllSingle() && count <= 1 ? 1 : count;
      const std::uint32_t q = n & ~3u;
      std::uint32_t start = 0;
      if (q >= MinimumWideCount) {
        frame.PrepareLanes();
        const typename TGathering::TGroupCursors cursors = frame.GetGroupCursors();
        const auto singles =
            SingleLanes(frame, std::make_index_sequence<TGathering::SingleCount>());
        for (std::uint32_t g = 0; g < q / 4; ++g) {
          StoreCodegenGroup(out, g,
                            Wide(frame, draws, singles, cursors, g, std::make_index_sequence<N>()));
        }
        start = q;
      }
      for (std::uint32_t i = start; i < n; ++i) {
        out[i] = Single(frame, draws, i, std::make_index_sequence<N>());
      }
    }
  }

  const void *GetClassTag() const override { return &ClassTag; }

private:
  // The 4-wide form runs only when at least eight values are wanted.
  static constexpr std::uint32_t MinimumWideCount = 8;
  static constexpr char ClassTag = 0;

  template <std::size_t... I>
  static bool HasMemberTypes([[maybe_unused]] TAbstractTypedEvaluable *const *leaves,
                             std::index_sequence<I...>) {
    return ((leaves[E::Order[I]]->GetValueType() ==
             TFunctionResultValueTraits<typename TGathering::template TParameter<I>>::Code) &&
            ...);
  }
  template <std::size_t... I>
  static TResult Single([[maybe_unused]] const TGathering &frame, TCodegenDraws &draws,
                        [[maybe_unused]] std::uint32_t i, std::index_sequence<I...>) {
    return TResult(E::Single(draws, frame.template ElementValue<I>(i)...));
  }
  template <std::size_t... I>
  static auto SingleLanes([[maybe_unused]] const TGathering &frame, std::index_sequence<I...>) {
    return std::make_tuple(frame.template SingleLanes<I>()...);
  }
  // Parameter I of group g: a single parameter's lanes from the tuple made before the loop, a
  // per-element parameter's from its cursor.
  template <std::size_t I, class S>
  static decltype(auto) GroupValue(const TGathering &frame, const S &singles,
                                   const typename TGathering::TGroupCursors &cursors,
                                   std::uint32_t g) {
    if constexpr (I < TGathering::SingleCount) {
      return std::get<I>(singles);
    } else {
      return frame.template GroupValue<I>(cursors[I], g);
    }
  }
  template <class S, std::size_t... I>
  static TCodegenWideResult<TResult>
  Wide([[maybe_unused]] const TGathering &frame, TCodegenDraws &draws,
       [[maybe_unused]] const S &singles,
       [[maybe_unused]] const typename TGathering::TGroupCursors &cursors,
       [[maybe_unused]] std::uint32_t g, std::index_sequence<I...>) {
    return E::Wide(draws, GroupValue<I>(frame, singles, cursors, g)...);
  }
};

} // namespace Qelvane::Evaluable
