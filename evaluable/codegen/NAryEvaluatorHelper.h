// The parameter gathering of the generated expression nodes and their mini constant buffers.
//
// A generated node computes one fixed formula over its parameters p0 ... pN-1. Its gathering
// class TNAryEvaluatorHelperN<K, T0, ..., TN-1> says how each parameter is taken: p0 ... pK-1 as
// one value per call (single), pK ... pN-1 as one value per element (per element, in a result
// buffer on the calling thread's stack allocator). K = 65536 takes every parameter single and the
// node computes one value whatever is asked; K = 32768 takes every parameter single but computes
// one value per element (each element draws its own random numbers).
//
// An object of the class is the evaluation frame of one Evaluate call: its constructor (the
// gather) evaluates the parameters into it, its destructor releases the result buffers, last
// parameter first. Parameters are evaluated in the order single p0 upwards, then per element pK
// upwards, which fixes the order of the random draws the parameters themselves make.
//
// The mini constant buffer keeps the values of single parameters that are constant, evaluated
// once when the node is built: a node with two or more constant parameters owns one, and its
// gathers copy those values instead of evaluating the parameters again.
#pragma once

#include "application/tasks/Variabilities.h"
#include "core/math/QelVector.h"
#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/VariabilityIndex.h"
#include "evaluable/codegen/CodegenLanes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Qelvane::Evaluable {

// K of a node that computes one value per call from single parameters.
inline constexpr std::uint32_t CodegenShapeOneValue = 65536;
// K of a node whose single parameters feed one value per element (per-element draws).
inline constexpr std::uint32_t CodegenShapePerElementDraws = 32768;

// The owned constant buffer of a node, as its destructor sees it: only deletable. Bit i of Mask
// set means slot i of the derived buffer holds p_i's value.
struct TBaseMiniConstantBufferForCodegen {
  virtual ~TBaseMiniConstantBufferForCodegen() = default;
  std::uint32_t Mask = 0;
};

// Value slots of the types Ts, in order, each at its natural width and alignment (bool one byte,
// int, unsigned, float four, int2 and float2 eight, float3 twelve), the first at offset 0.
template <class... Ts> struct TCodegenSlotLayout {
  static constexpr std::size_t Count = sizeof...(Ts);
  static constexpr std::array<std::size_t, Count> Offsets = [] {
    std::array<std::size_t, Count> offsets{};
    constexpr std::size_t sizes[] = {sizeof(Ts)..., 0};
    constexpr std::size_t aligns[] = {alignof(Ts)..., 1};
    std::size_t at = 0;
    for (std::size_t i = 0; i < Count; ++i) {
      at = (at + aligns[i] - 1) / aligns[i] * aligns[i];
      offsets[i] = at;
      at += sizes[i];
    }
    return offsets;
  }();
  static constexpr std::size_t Size = [] {
    constexpr std::size_t sizes[] = {sizeof(Ts)..., 0};
    return Count == 0 ? 1 : Offsets[Count - 1] + sizes[Count - 1];
  }();
};

// What the 4-wide form receives for a parameter of type T: four lanes for the types that can be
// taken per element (float, int, float3), the one value itself for the types that are only ever
// single (bool, unsigned, int2, float2).
template <class T> struct TCodegenLaneOf {
  using Type = T;
  static constexpr bool HasLanes = false;
};
template <> struct TCodegenLaneOf<float> {
  using Type = TFloat4;
  static constexpr bool HasLanes = true;
};
template <> struct TCodegenLaneOf<std::int32_t> {
  using Type = TInt4;
  static constexpr bool HasLanes = true;
};
template <> struct TCodegenLaneOf<Vector3> {
  using Type = TPackedFloat3;
  static constexpr bool HasLanes = true;
};
template <class T> using TCodegenLanes = typename TCodegenLaneOf<T>::Type;

// Bytes of one group of four values of a lane type: 16, or 48 for float3.
template <class T> inline constexpr std::size_t CodegenGroupBytes = sizeof(T) * 4;

// The 32-bit word at the address, loaded by an instruction of its own. The compiler would merge
// the loads of neighbouring components into one wider load; when the components were stored one
// by one just before (as parameters evaluated for one value store them), such a load cannot take
// its bytes from the pending stores and waits until they reach the cache, many times the cost of
// the formula.
inline float LoadFloatAlone(const float &word) {
  float value;
  asm("movss %1, %0" : "=x"(value) : "m"(word));
  return value;
}
inline std::int32_t LoadIntAlone(const std::int32_t &word) {
  std::int32_t value;
  asm("movl %1, %0" : "=r"(value) : "m"(word));
  return value;
}

// A single value as the formulas read it: vectors component by component, each component with a
// load of its own; the other types in place.
template <class T> decltype(auto) ReadCodegenSingle(const T &value) {
  if constexpr (std::is_same_v<T, Vector3>) {
    return Vector3{LoadFloatAlone(value.x), LoadFloatAlone(value.y), LoadFloatAlone(value.z)};
  } else if constexpr (std::is_same_v<T, Vector2>) {
    return Vector2{LoadFloatAlone(value.x), LoadFloatAlone(value.y)};
  } else if constexpr (std::is_same_v<T, Int2>) {
    return Int2{LoadIntAlone(value.x), LoadIntAlone(value.y)};
  } else {
    return value;
  }
}

template <std::uint32_t K, class... Ts> class TNAryEvaluatorHelperN {
public:
  static constexpr std::uint32_t Count = sizeof...(Ts);
  static constexpr std::uint32_t Shape = K;
  // Single parameters come first: p0 ... pSingleCount-1.
  static constexpr std::uint32_t SingleCount = K < Count ? K : Count;
  static constexpr std::uint32_t PerElementCount = Count - SingleCount;
  // The node computes one value whatever the count.
  static constexpr bool OneValue = K == CodegenShapeOneValue;
  template <std::size_t I> using TParameter = std::tuple_element_t<I, std::tuple<Ts...>>;
  using TSlots = TCodegenSlotLayout<Ts...>;

  static_assert(K < Count || K == CodegenShapeOneValue || K == CodegenShapePerElementDraws,
                "K is a parameter index, 32768 or 65536");
  static_assert(Count <= 32, "the mask has one bit per parameter");

  // The buffer of this gathering: the mask, then one slot per parameter.
  struct TMiniConstantBufferForNAryParameter final : TBaseMiniConstantBufferForCodegen {
    alignas(4) unsigned char Slots[TSlots::Size];
  };

  // The buffer of a node over these parameters (N pointers): null when fewer than two are
  // constant; otherwise each constant single parameter evaluated once, in increasing order, into
  // its slot with its bit set. A failing evaluation frees the buffer and passes on.
  static TBaseMiniConstantBufferForCodegen *
  CreateMiniConstantBuffer(TAbstractTypedEvaluable *const *parameters, std::uint32_t count) {
    const TVariability *constant = GetVariabilityAt(TVariabilities::Constant);
    std::uint32_t constants = 0;
    for (std::uint32_t i = 0; i < count && i < Count; ++i) {
      constants += parameters[i]->GetVariability() == constant ? 1 : 0;
    }
    if (constants < 2) {
      return nullptr;
    }
    auto buffer = std::make_unique<TMiniConstantBufferForNAryParameter>();
    TEvaluationContext context;
    FillConstants(*buffer, parameters, constant, context, std::make_index_sequence<SingleCount>());
    return buffer.release();
  }

  // The gather: the frame of one Evaluate of the node. Exceptions of the parameters pass on after
  // the result buffers built so far are destroyed, last first.
  TNAryEvaluatorHelperN(const TAbstractTypedEvaluable &node, const TEvaluationContext &context,
                        const TBaseMiniConstantBufferForCodegen *buffer) {
    if constexpr (PerElementCount != 0) {
      BuildResults(node, context, std::make_index_sequence<PerElementCount>());
    }
    try {
      Gather(node, context, buffer, std::make_index_sequence<Count>());
    } catch (...) {
      DestroyResults();
      throw;
    }
  }
  ~TNAryEvaluatorHelperN() { DestroyResults(); }
  TNAryEvaluatorHelperN(const TNAryEvaluatorHelperN &) = delete;
  TNAryEvaluatorHelperN &operator=(const TNAryEvaluatorHelperN &) = delete;

  // Every per-element parameter holds at most one value (always false for K = 32768 and N = 0).
  bool IsAllSingle() const { return AllSingle; }
  // Some per-element parameter holds no value at all: nothing can be computed.
  bool HasEmptyParameter() const { return AnyEmpty; }
  std::uint32_t GetStrideMask(std::size_t i) const { return StrideMasks[i]; }

  // p_I for element i in the single-element form: the single value where the parameter wrote
  // it (ReadCodegenSingle), or element (i AND mask) of the per-element values.
  template <std::size_t I> decltype(auto) ElementValue(std::uint32_t i) const {
    using T = TParameter<I>;
    if constexpr (I < SingleCount) {
      return ReadCodegenSingle(*std::launder(reinterpret_cast<const T *>(SingleValues[I])));
    } else {
      return static_cast<const T *>(Sources[I])[i & StrideMasks[I]];
    }
  }

  // Before the 4-wide form: single parameters and per-element ones holding one value read four
  // copies of their value from the lane entries.
  void PrepareLanes() { PrepareLanes(std::make_index_sequence<Count>()); }

  // Where the 4-wide form reads parameter I: group g at At + g * Step (Step 0 for a parameter
  // whose lane entry holds four copies of one value). The caller keeps the cursors of a loop in a
  // local, which the stores of the results cannot overwrite, so they stay in registers.
  struct TGroupCursor {
    const unsigned char *At;
    std::size_t Step;
  };
  using TGroupCursors = std::array<TGroupCursor, Count == 0 ? 1 : Count>;
  TGroupCursors GetGroupCursors() const {
    TGroupCursors cursors{};
    for (std::uint32_t i = 0; i < Count; ++i) {
      cursors[i] = {static_cast<const unsigned char *>(Sources[i]),
                    StrideMasks[i] != 0 ? GroupBytes[i] : 0};
    }
    return cursors;
  }

  // Single parameter I as every group of the 4-wide form reads it: its value in all four lanes,
  // or the value itself for a type without lanes. Held in a local over the loop, it lets the
  // compiler compute what depends on single parameters alone once, before the loop.
  template <std::size_t I> TCodegenLanes<TParameter<I>> SingleLanes() const {
    static_assert(I < SingleCount, "a single parameter");
    using T = TParameter<I>;
    const T value = ElementValue<I>(0);
    if constexpr (std::is_same_v<T, float>) {
      return {_mm_set1_ps(value)};
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      return {_mm_set1_epi32(value)};
    } else if constexpr (std::is_same_v<T, Vector3>) {
      return SplatPacked3(value);
    } else {
      return value;
    }
  }

  // p_I of group g from its cursor: four lanes, or the single value itself for a type without
  // lanes.
  template <std::size_t I>
  TCodegenLanes<TParameter<I>> GroupValue([[maybe_unused]] const TGroupCursor &cursor,
                                          [[maybe_unused]] std::uint32_t g) const {
    using T = TParameter<I>;
    if constexpr (!TCodegenLaneOf<T>::HasLanes) {
      return ElementValue<I>(0);
    } else {
      const unsigned char *at = cursor.At + g * cursor.Step;
      if constexpr (std::is_same_v<T, float>) {
        return {_mm_loadu_ps(reinterpret_cast<const float *>(at))};
      } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return {_mm_loadu_si128(reinterpret_cast<const __m128i *>(at))};
      } else {
        const auto *f = reinterpret_cast<const float *>(at);
        return {{_mm_loadu_ps(f), _mm_loadu_ps(f + 4), _mm_loadu_ps(f + 8)}};
      }
    }
  }

private:
  // Room of one parameter's four-copy lane entry: four float3.
  static constexpr std::size_t LaneEntryBytes = 48;
  // Room of one single value: a float3 rounded up to the alignment of the slots.
  static constexpr std::size_t SingleSlotBytes = 16;
  // Room of one result buffer: every value type's temporary result has the same size (one
  // inline slot of the largest value).
  static constexpr std::size_t ResultBytes = sizeof(TFunctionResult<float, 3>);

  template <std::size_t... I> void PrepareLanes(std::index_sequence<I...>) {
    (PrepareLane<I>(), ...);
  }

  template <std::size_t... I>
  static void FillConstants(TMiniConstantBufferForNAryParameter &buffer,
                            [[maybe_unused]] TAbstractTypedEvaluable *const *parameters,
                            [[maybe_unused]] const TVariability *constant,
                            [[maybe_unused]] const TEvaluationContext &context,
                            std::index_sequence<I...>) {
    (FillConstant<I>(buffer, parameters[I], constant, context), ...);
  }
  template <std::size_t I>
  static void FillConstant(TMiniConstantBufferForNAryParameter &buffer,
                           const TAbstractTypedEvaluable *parameter, const TVariability *constant,
                           const TEvaluationContext &context) {
    if (parameter->GetVariability() != constant) {
      return;
    }
    using T = TParameter<I>;
    T value{};
    parameter->EvaluateInto(value, context);
    std::memcpy(buffer.Slots + TSlots::Offsets[I], &value, sizeof(T));
    buffer.Mask |= 1u << I;
  }

  template <std::size_t... J>
  void BuildResults(const TAbstractTypedEvaluable &node, const TEvaluationContext &context,
                    std::index_sequence<J...>) {
    try {
      (BuildResult<SingleCount + J>(node, context), ...);
    } catch (...) {
      DestroyResults();
      throw;
    }
  }
  template <std::size_t I>
  void BuildResult(const TAbstractTypedEvaluable &node, const TEvaluationContext &context) {
    const TAbstractTypedEvaluable *parameter = node.GetChild(I);
    using T = TParameter<I>;
    static_assert(sizeof(TFunctionResult<T, 3>) <= ResultBytes);
    ResultObjects[I - SingleCount] = new (ResultStorage[I - SingleCount])
        TFunctionResult<T, 3>(context, parameter->GetVariability(),
                              parameter->HasFlag(TAbstractTypedEvaluable::FlagResultsByReference));
    ++BuiltResults;
  }
  void DestroyResults() {
    if constexpr (PerElementCount != 0) {
      while (BuiltResults != 0) {
        --BuiltResults;
        ResultObjects[BuiltResults]->~TAbstractFunctionResult();
      }
    }
  }

  // Prefetching the parameters lets the misses of cold nodes overlap in a batch; for one value
  // the nodes are touched at once anyway, and the prefetches of warm ones cost more than they
  // save. Without a constant buffer every single parameter is evaluated, with no test of a mask.
  template <std::size_t... I>
  void Gather(const TAbstractTypedEvaluable &node, const TEvaluationContext &context,
              const TBaseMiniConstantBufferForCodegen *buffer, std::index_sequence<I...>) {
    const std::uint32_t mask = buffer != nullptr ? buffer->Mask : 0u;
    if constexpr (!OneValue) {
      for (std::uint32_t i = 0; i < Count; ++i) {
        if ((mask & (1u << i)) == 0) {
          __builtin_prefetch(node.GetChild(i));
        }
      }
    }
    if (buffer == nullptr) {
      (GatherSingle<I>(node, context), ...);
    } else {
      const auto &constants = static_cast<const TMiniConstantBufferForNAryParameter &>(*buffer);
      (GatherSingle<I>(node, context, constants), ...);
    }
    if constexpr (PerElementCount != 0) {
      (GatherPerElement<I>(node, context), ...);
      std::uint32_t strides = 0;
      bool empty = false;
      (ReadSource<I>(strides, empty), ...);
      AnyEmpty = empty;
      AllSingle = strides == 0;
    } else {
      for (std::uint32_t i = 0; i < Count; ++i) {
        StrideMasks[i] = 0;
      }
    }
  }
  // A single parameter evaluates straight into its slot of the frame, or copies its value from
  // the constant buffer when the buffer holds it.
  template <std::size_t I>
  void GatherSingle(const TAbstractTypedEvaluable &node, const TEvaluationContext &context) {
    if constexpr (I < SingleCount) {
      node.GetChild(I)->EvaluateInto(*new (SingleValues[I]) TParameter<I>, context);
    }
  }
  template <std::size_t I>
  void GatherSingle(const TAbstractTypedEvaluable &node, const TEvaluationContext &context,
                    const TMiniConstantBufferForNAryParameter &constants) {
    if constexpr (I < SingleCount) {
      if ((constants.Mask & (1u << I)) != 0) {
        std::memcpy(SingleValues[I], constants.Slots + TSlots::Offsets[I], sizeof(TParameter<I>));
      } else {
        GatherSingle<I>(node, context);
      }
    }
  }
  template <std::size_t I>
  void GatherPerElement(const TAbstractTypedEvaluable &node, const TEvaluationContext &context) {
    if constexpr (I >= SingleCount) {
      using T = TParameter<I>;
      node.GetChild(I)->EvaluateIntoResult(
          *static_cast<TTypedFunctionResult<T> *>(
              static_cast<TFunctionResult<T, 3> *>(ResultObjects[I - SingleCount])),
          context);
    }
  }
  template <std::size_t I> void ReadSource(std::uint32_t &strides, bool &empty) {
    if constexpr (I >= SingleCount) {
      const TAbstractFunctionResult *result = ResultObjects[I - SingleCount];
      Sources[I] = result->GetRawValues();
      StrideMasks[I] = result->GetCount() > 1 ? 0xFFFFFFFFu : 0u;
      strides |= StrideMasks[I];
      empty = empty || result->GetCount() == 0 || Sources[I] == nullptr;
    } else {
      StrideMasks[I] = 0;
    }
  }

  template <std::size_t I> void PrepareLane() {
    using T = TParameter<I>;
    if constexpr (TCodegenLaneOf<T>::HasLanes) {
      const T first = ElementValue<I>(0);
      unsigned char *entry = LaneValues[I];
      if constexpr (std::is_same_v<T, Vector3>) {
        const TPackedFloat3 lanes = SplatPacked3(first);
        for (int k = 0; k < 3; ++k) {
          _mm_storeu_ps(reinterpret_cast<float *>(entry) + 4 * k, lanes.G[k]);
        }
      } else {
        for (int k = 0; k < 4; ++k) {
          std::memcpy(entry + k * sizeof(T), &first, sizeof(T));
        }
      }
      if (StrideMasks[I] == 0) {
        Sources[I] = entry;
      }
    }
  }

  // Bytes of one group of four values of each parameter.
  static constexpr std::array<std::size_t, Count == 0 ? 1 : Count> GroupBytes = {
      CodegenGroupBytes<Ts>...};

  alignas(16) unsigned char LaneValues[Count == 0 ? 1 : Count][LaneEntryBytes];
  alignas(16) unsigned char ResultStorage[PerElementCount == 0 ? 1 : PerElementCount][ResultBytes];
  // One slot per single parameter, each room for the largest value.
  alignas(16) unsigned char SingleValues[SingleCount == 0 ? 1 : SingleCount][SingleSlotBytes];
  // Set as the gather builds and reads the result buffers, and as the lanes are prepared: a
  // frame of one value never touches them.
  TAbstractFunctionResult *ResultObjects[PerElementCount == 0 ? 1 : PerElementCount];
  const void *Sources[Count == 0 ? 1 : Count];
  std::uint32_t StrideMasks[Count == 0 ? 1 : Count];
  std::uint32_t BuiltResults = 0;
  bool AllSingle = false;
  bool AnyEmpty = false;
};

} // namespace Qelvane::Evaluable
