// The vocabulary of the expression language: every operator and built-in function with the
// argument types it takes, registered in the order that settles overload ties (within one name
// the first registered of equal cost wins). The evaluator families hand out their factories in
// tables of their own; this file decides which of them the language offers, under which names
// and in which order: operators with the conditional and checked values, then the parameterless
// random functions, the one-argument functions and conversions, the two-argument functions.
#pragma once

#include "core/runtime/Vector.h"
#include "evaluable/EvaluatorFactoryEntry.h"

#include <cstdint>
#include <vector>

namespace Qelvane::Evaluable {

class TEvaluableOverloadRegistry;

// One overload the language offers: a name and its argument type codes.
struct TBuiltInSignature {
  const char *Name;
  std::vector<std::int32_t> ArgumentTypes;
};

// The typed-argument overloads of the operator and function groups, in registration order
// (without the conditional and checked values, the parameterless and the cluster functions,
// which come from their own tables).
const std::vector<TBuiltInSignature> &GetBuiltInOperatorSignatures();
const std::vector<TBuiltInSignature> &GetBuiltInUnarySignatures();
const std::vector<TBuiltInSignature> &GetBuiltInBinaryFunctionSignatures();
// The evaluator family entry registered for a signature, or null when no family has one.
const TEvaluatorFactoryEntry *FindBuiltInEvaluator(const TBuiltInSignature &signature);
// Registers the whole vocabulary in its order; answers the number of signatures no evaluator
// family provides (0 when the language is complete).
std::uint32_t RegisterBuiltInOverloads(TEvaluableOverloadRegistry &registry);

} // namespace Qelvane::Evaluable
