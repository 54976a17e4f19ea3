// How a generated expression node registers. Each member of the member table is an evaluator
// struct E compiled into the node class TTypedNAryEvaluableWithEvaluatorForCodegen<E>; the
// table's registration enters every member's factory in the overload registry under
// "CodeGen" + its key, in table order, so that typing builds the member wherever an expression's
// canonical form digests to that key.
//
// What a member's evaluator declares (the generator emits exactly this shape):
//
//   struct TEvaluatorCodeGen_0022741df095b584b4dd9c919fba8090 {
//     // The key: 32 hexadecimal digits of the canonical form's MD5 digest.
//     static constexpr const char *Key = "0022741df095b584b4dd9c919fba8090";
//     // The result type: float, int, unsigned int, bool, Vector3, Vector2 or Int2.
//     using TResult = float;
//     // The gathering instance: K first, then the parameter types p0 ... pN-1 in stored order.
//     // N = 0 members use TNAryEvaluatorHelperN<CodegenShapePerElementDraws>.
//     using TGathering = TNAryEvaluatorHelperN<2, float, float, float>;
//     // Whether the formula draws random numbers.
//     static constexpr bool Random = true;
//     // The order table: stored parameter i is the lookup's leaf Order[i].
//     static constexpr std::array<std::uint8_t, 3> Order = {0, 1, 2};
//     // The single-element form: one element from the parameters' values (T or const T &).
//     static float Single(TCodegenDraws &draws, float p0, float p1, float p2) {
//       return (p0 + p1 * draws.Single()) * p2;
//     }
//     // The 4-wide form (not declared when K = 65536): four elements from the parameters' lanes
//     // (TCodegenLanes<T>: TFloat4, TInt4, TPackedFloat3; the value itself for bool, unsigned
//     // int, int2 and float2), answering TCodegenWideResult<TResult>.
//     static TFloat4 Wide(TCodegenDraws &draws, TFloat4 p0, TFloat4 p1, TFloat4 p2) {
//       return (p0 + p1 * draws.Wide()) * p2;
//     }
//   };
//
// and its row of the table is CodegenMemberRecord<TEvaluatorCodeGen_...>(). The shared functions
// of the formulas are in CodegenFunctions.h, the packed float3 kernels in PackedFloat3Kernels.h.
#pragma once

#include "evaluable/EvaluableOverloadRegistry.h"
#include "evaluable/FunctionResultValueTraits.h"
#include "evaluable/codegen/CodegenFunctions.h"
#include "evaluable/codegen/PackedFloat3Kernels.h"
#include "evaluable/codegen/TypedNAryEvaluableWithEvaluatorForCodegen.h"

#include <array>
#include <cstdint>
#include <span>

namespace Qelvane::Evaluable {

// Digits of a key.
inline constexpr std::uint32_t CodegenKeyDigits = 32;
// The registration name: "CodeGen", the key's digits and a terminating zero.
using TCodegenName = std::array<char, 7 + CodegenKeyDigits + 1>;

// One row of the member table, everything the registration and the table checks read.
struct TCodegenMemberRecord {
  // "CodeGen" followed by the key's 32 digits.
  const char *Name = nullptr;
  TGeneratedFactory Factory = nullptr;
  // N entries: stored parameter i is leaf Order[i] (null when N = 0).
  const std::uint8_t *Order = nullptr;
  // N value type codes of p0 ... pN-1 in stored order (null when N = 0).
  const std::int32_t *ParameterTypes = nullptr;
  std::uint32_t ParameterCount = 0;
  std::int32_t ResultType = -1;
  // K of the gathering instance.
  std::uint32_t Shape = 0;
  // The size class (0 to 4) and its block size in bytes.
  std::uint32_t SizeClass = 0;
  std::uint32_t BlockSize = 0;
  bool Random = false;
};

namespace Detail {
template <class E> constexpr TCodegenName MakeCodegenName() {
  TCodegenName name{};
  constexpr const char prefix[] = "CodeGen";
  std::uint32_t at = 0;
  for (; prefix[at] != '\0'; ++at) {
    name[at] = prefix[at];
  }
  for (std::uint32_t i = 0; i < CodegenKeyDigits; ++i) {
    name[at + i] = E::Key[i];
  }
  return name;
}
template <class E> inline constexpr TCodegenName CodegenNameOf = MakeCodegenName<E>();
template <class G> struct TCodegenTypeCodes;
template <std::uint32_t K, class... Ts> struct TCodegenTypeCodes<TNAryEvaluatorHelperN<K, Ts...>> {
  static constexpr std::int32_t Codes[] = {TFunctionResultValueTraits<Ts>::Code..., -1};
};
} // namespace Detail

// The table row of the member with evaluator E.
template <class E> constexpr TCodegenMemberRecord CodegenMemberRecord() {
  using TNode = TTypedNAryEvaluableWithEvaluatorForCodegen<E>;
  using TGathering = typename E::TGathering;
  static_assert(E::Order.size() == TGathering::Count, "one order entry per parameter");
  TCodegenMemberRecord record;
  record.Name = Detail::CodegenNameOf<E>.data();
  record.Factory = &TNode::Create;
  record.Order = TGathering::Count != 0 ? E::Order.data() : nullptr;
  record.ParameterTypes =
      TGathering::Count != 0 ? Detail::TCodegenTypeCodes<TGathering>::Codes : nullptr;
  record.ParameterCount = TGathering::Count;
  record.ResultType = TFunctionResultValueTraits<typename E::TResult>::Code;
  record.Shape = TGathering::Shape;
  record.SizeClass = TNode::SizeClass;
  record.BlockSize = TNode::BlockSize;
  record.Random = E::Random;
  return record;
}

// Enters every record's factory in the registry under its name, in table order. Throws
// std::invalid_argument, registering nothing, when a name is not "CodeGen" and 32 hexadecimal
// digits or a key occurs twice.
void RegisterCodegenMembers(TEvaluableOverloadRegistry &registry,
                            std::span<const TCodegenMemberRecord> members);

// Registers the generated member table into the registry instance (defined by the generated
// table sources, which call RegisterCodegenMembers with the whole table).
void RegisterCodeGenEvaluables();

} // namespace Qelvane::Evaluable
