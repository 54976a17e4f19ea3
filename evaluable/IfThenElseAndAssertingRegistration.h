// The overloads through which expressions reach the conditional "ifte" and the checked value
// "asserting": for each of sixteen value types T, "ifte"(bool, T, T), "asserting"(narrow string,
// bool, T) and "asserting"(narrow string, bool, T, T). The expression module's start-up registers
// them after the operator families.
#pragma once

#include <cstdint>

namespace Qelvane::Evaluable {

class TAbstractTypedEvaluable;
class TEvaluableOverloadRegistry;
class TTypingFrame;

// Value types with conditional and checked nodes.
inline constexpr std::uint32_t IfThenElseValueTypeCount = 16;

// Registers the three overloads of T under its type code.
template <class T>
void RegisterIfThenElseAndAsserting(TEvaluableOverloadRegistry &registry, std::int32_t typeCode);
// Registers the overloads of every value type, in the order float, float2, float3, float4, int,
// int2, int3, int4, unsigned, bool, string, wide string, object pointer, the two class pointers,
// localisation token.
void RegisterIfThenElseAndAssertingOverloads(TEvaluableOverloadRegistry &registry);

// The factory of "ifte" for T: a conditional on arguments 0 to 2.
template <class T>
TAbstractTypedEvaluable *CreateTypedIfThenElse(TAbstractTypedEvaluable *const *arguments,
                                               std::uint32_t count, TTypingFrame *frame);
// The factory of both "asserting" overloads for T: the fourth argument, when given, is the
// fallback.
template <class T>
TAbstractTypedEvaluable *CreateTypedAsserting(TAbstractTypedEvaluable *const *arguments,
                                              std::uint32_t count, TTypingFrame *frame);

} // namespace Qelvane::Evaluable
