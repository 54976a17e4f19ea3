// How a typed evaluator describes itself: its canonical text (which takes part in the digest that
// finds generated twins, so it must name the evaluator and its value types character for
// character), its name in the expression language, its operand count, its written form and
// whether its batch form runs in blocks.
#pragma once

#include <cstdint>

namespace Qelvane::Evaluable {

struct TTypedEvaluableDescription {
  // Room of the text, terminating zero included.
  static constexpr std::uint32_t TextCapacity = 128;
  // Written forms: name(arguments), prefix operator, infix operator, none (an opaque parameter
  // for the flattener).
  static constexpr std::int32_t FormCall = 0;
  static constexpr std::int32_t FormPrefix = 1;
  static constexpr std::int32_t FormInfix = 2;
  static constexpr std::int32_t FormNone = 4;

  char Text[TextCapacity] = {};
  const char *ScriptName = nullptr;
  std::int32_t OperandCount = 0;
  std::int32_t Form = FormNone;
  std::uint8_t VectorisedBatch = 0;
};

} // namespace Qelvane::Evaluable
