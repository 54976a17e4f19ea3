// The structural rows of the generated compiled expressions: for each of the 461 members the key
// it is registered under, its result and parameter types, the order in which it stores the
// leaves a lookup hands it, its shape K, whether it draws random numbers, its node size class and
// its gathering instance. The rows are generated at build time from the member table
// (evaluable/codegen/CodegenMembers.txt) by GenerateCodegenMembers.py, which refuses to produce
// them when the table disagrees with the published registration data; the registration and the
// factories read them, so a member's structure is written down once.
//
// Each row points at its member's registration record (CodegenRegistration.h). A member whose
// compiled body is not written yet registers a factory that answers null: its key is known, and
// typing keeps the interpreted tree wherever the key matches.
#pragma once

#include "evaluable/EvaluableOverloadRegistry.h"
#include "evaluable/codegen/CodegenRegistration.h"

#include <cstdint>
#include <span>

namespace Qelvane::Evaluable {

// Value type codes of the expression system, as the rows spell parameter and result types.
inline constexpr std::int32_t CodegenTypeBool = 0;
inline constexpr std::int32_t CodegenTypeInt = 2;
inline constexpr std::int32_t CodegenTypeUnsignedInt = 3;
inline constexpr std::int32_t CodegenTypeFloat = 5;
inline constexpr std::int32_t CodegenTypeFloat3 = 11;
inline constexpr std::int32_t CodegenTypeInt2 = 31;
inline constexpr std::int32_t CodegenTypeFloat2 = 33;

// One gathering instance: the arity, the shape and the parameter types in stored order.
struct TCodegenGatheringRow {
  std::uint32_t ParameterCount;
  std::uint32_t Shape;
  const std::int32_t *ParameterTypes;
};

// One member.
struct TCodegenMemberRow {
  // Shape of the parameterless members, which gather nothing.
  static constexpr std::uint32_t NoShape = 0xFFFFFFFFu;
  // All parameters single, one value per element (the member draws per element).
  static constexpr std::uint32_t ShapeAllSinglePerElement = 32768;
  // All parameters single, one value per evaluation.
  static constexpr std::uint32_t ShapeOneValue = 65536;
  // Gathering index of the parameterless members.
  static constexpr std::uint32_t NoGathering = 0xFFFFFFFFu;
  // Number of node size classes.
  static constexpr std::uint32_t SizeClassCount = 5;

  TGeneratedDigest Key;
  // "CodeGen" followed by the key's 32 lower-case hexadecimal digits.
  const char *Name;
  std::int32_t ResultType;
  std::uint32_t ParameterCount;
  // ParameterCount types of p0 .. pN-1 (null when there is none).
  const std::int32_t *ParameterTypes;
  // Entry i: the position, among the leaves a lookup passes, of the leaf stored as pi.
  const std::uint8_t *ParameterOrder;
  // K: p0 .. pK-1 are single values and the rest per element when below ParameterCount,
  // else ShapeAllSinglePerElement or ShapeOneValue; NoShape for the parameterless members.
  std::uint32_t Shape;
  bool Random;
  // Index, 0 (smallest) to SizeClassCount - 1, of the size class the node takes in the reference
  // layout of 32-bit pointers, by which the published class counts are made. The class a node
  // takes in this build is measured from its own layout (its record's SizeClass): the smallest
  // class that holds it, never above this one.
  std::uint32_t ReferenceSizeClass;
  // Index in GetCodegenGatherings(), or NoGathering.
  std::uint32_t Gathering;
  // The catalogue group whose generated source defines the member.
  std::uint32_t Group;
  // What the registration enters for the member.
  const TCodegenMemberRecord *Record;
  // The member's source tree in the expression language, as the table writes it (null while
  // the member has no compiled body): calls named by intrinsics, leaves p0 .. pN-1, a shared
  // sub-tree labelled #n= at its first place and #n# at the others.
  const char *Tree;
  // The documented differences of its compiled forms from the interpreted tree, one a line:
  // "single|wide zero-sign|nan-sign|ulp N|rel N|points : p0=v ... [word=w]" (null when there is
  // none).
  const char *Differences;
  // Set when no tree found so far digests to the key: what was tried (the tree then stands for
  // the member's formula in the differential checks only).
  const char *DigestNote;
  // Set when typing keeps the interpreted tree where the key matches: why the compiled node does
  // not pay (it is no faster than the tree). The registration enters the factory that answers
  // null; the compiled forms stay built and tested, and give the tree's bits.
  const char *KeptTree;

  // The stored-order types as a view.
  std::span<const std::int32_t> GetParameterTypes() const {
    return {ParameterTypes, ParameterTypes ? ParameterCount : 0u};
  }
  // The order table as a view.
  std::span<const std::uint8_t> GetParameterOrder() const {
    return {ParameterOrder, ParameterOrder ? ParameterCount : 0u};
  }
};

// The factory of a member without a compiled body: never builds a node.
TAbstractTypedEvaluable *CreateCodegenMemberWithoutBody(TAbstractTypedEvaluable *const *leaves,
                                                        std::uint32_t count, TTypingFrame *frame);

// The registration record of a member whose evaluator E declares its structure only (Key,
// TResult, TGathering, Random, Order): everything CodegenMemberRecord<E>() gives, with the
// factory that answers null.
template <class E> constexpr TCodegenMemberRecord CodegenStructuralRecord() {
  using TGathering = typename E::TGathering;
  constexpr std::uint32_t count = TGathering::Count;
  TCodegenMemberRecord record;
  record.Name = Detail::CodegenNameOf<E>.data();
  record.Factory = &CreateCodegenMemberWithoutBody;
  record.Order = count != 0 ? E::Order.data() : nullptr;
  record.ParameterTypes = count != 0 ? Detail::TCodegenTypeCodes<TGathering>::Codes : nullptr;
  record.ParameterCount = count;
  record.ResultType = TFunctionResultValueTraits<typename E::TResult>::Code;
  record.Shape = TGathering::Shape;
  record.SizeClass = CodegenSizeClassOf<count>();
  record.BlockSize = CodegenBlockSizes[record.SizeClass];
  record.Random = E::Random;
  return record;
}

// The 461 members in registration order.
std::span<const TCodegenMemberRow *const> GetCodegenMembers();
// The distinct gathering instances the members use: those of two or more parameters first, then
// the one-parameter gatherings.
std::span<const TCodegenGatheringRow> GetCodegenGatherings();
// Registers every member's record in the registry, in registration order (the signature of the
// expression services' generated-code contribution); a member that keeps its tree registers the
// factory that answers null.
void RegisterCodegenMemberTable(TEvaluableOverloadRegistry &registry);

} // namespace Qelvane::Evaluable
