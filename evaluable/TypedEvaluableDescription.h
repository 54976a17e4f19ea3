// How a typed evaluator describes itself: its signature text (which takes part in the digest that
// finds generated twins, so it must name the evaluator and its value types unambiguously), its
// name in the expression language, its operand count, notation and whether its batch form is
// vectorised.
#pragma once

#include <cstdint>

namespace Qelvane::Evaluable {

struct TTypedEvaluableDescription {
  // Room of the signature text, terminating zero included.
  static constexpr std::uint32_t TextCapacity = 128;
  // Notations: function style, infix operator, not set.
  static constexpr std::int32_t NotationFunction = 0;
  static constexpr std::int32_t NotationInfix = 2;
  static constexpr std::int32_t NotationUnset = 4;

  char Text[TextCapacity] = {};
  const char *Name = "";
  std::int32_t OperandCount = 0;
  std::int32_t Notation = NotationUnset;
  bool Vectorised = false;
};

} // namespace Qelvane::Evaluable
