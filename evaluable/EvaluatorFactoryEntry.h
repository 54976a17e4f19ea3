// One overload of an operator node family: the script name and argument type codes under which
// the overload registry holds it, the result type code, and the factory that builds the node.
// Each family hands out its table of entries; the registry takes them at start-up.
#pragma once

#include "evaluable/AbstractTypedEvaluable.h"

#include <cstdint>

namespace Qelvane::Evaluable {

// Builds a node on the children for a context variability; the variant follows the children.
using TEvaluatorFactory = TAbstractTypedEvaluable *(*)(TAbstractTypedEvaluable *const *children,
                                                       const TVariability *contextVariability);

struct TEvaluatorFactoryEntry {
  // The most arguments an operator node takes ("ToVector" of four components).
  static constexpr std::uint32_t MaxArguments = 4;
  const char *ScriptName;
  std::int32_t ArgumentCodes[MaxArguments];
  std::uint32_t ArgumentCount;
  std::int32_t ResultCode;
  TEvaluatorFactory Create;
};

// The entry of a binary node class pair on policy E.
template <template <class, int> class Node, class E>
constexpr TEvaluatorFactoryEntry MakeBinaryEvaluatorEntry() {
  return {E::ScriptName,
          {TFunctionResultValueTraits<typename E::TFirst>::Code,
           TFunctionResultValueTraits<typename E::TSecond>::Code},
          2,
          TFunctionResultValueTraits<typename E::TResult>::Code,
          &Node<E, 1>::Create};
}

// The entry of a unary node class pair on policy E.
template <template <class, int> class Node, class E>
constexpr TEvaluatorFactoryEntry MakeUnaryEvaluatorEntry() {
  return {E::ScriptName,
          {TFunctionResultValueTraits<typename E::TArgument>::Code, 0},
          1,
          TFunctionResultValueTraits<typename E::TResult>::Code,
          &Node<E, 1>::Create};
}

} // namespace Qelvane::Evaluable
