// The inputs a generated member is run on, made from its row alone: for each stored parameter one
// value, or one per element when the member's shape takes it per element, seeded by a round
// number (even rounds ordinary values, odd rounds mixed with the edge values of each component
// kind), and the four random words the draws start from. The differential harness compares the
// member with its interpreted tree on them; the benchmark times the two on them. Also the leaves
// holding such inputs and the member node built over them, as typing would build it.
#pragma once

#include "application/tasks/Variabilities.h"
#include "evaluable/codegen/CodegenMemberTable.h"
#include "evaluable/codegen/tests/CodegenTreeBuilder.h"

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace Qelvane::Evaluable::CodegenTesting {

// Bytes of one value of the type code.
inline std::uint32_t CodegenValueSize(std::int32_t code) {
  switch (code) {
  case CodegenTypeBool:
    return 1;
  case CodegenTypeFloat3:
    return 12;
  case CodegenTypeFloat2:
  case CodegenTypeInt2:
    return 8;
  default:
    return 4;
  }
}

// 32-bit components of one value of the type code (a bool counts as one).
inline std::uint32_t CodegenComponents(std::int32_t code) {
  return code == CodegenTypeBool ? 1 : CodegenValueSize(code) / 4;
}

inline bool CodegenIsFloat(std::int32_t code) {
  return code == CodegenTypeFloat || code == CodegenTypeFloat2 || code == CodegenTypeFloat3;
}

// The edge values of float components: where the forms and the tree are most likely to part.
inline const std::vector<std::uint32_t> &CodegenFloatEdges() {
  static const std::vector<std::uint32_t> edges = {
      0x7FC00000u,                              // NaN
      0x00000000u, 0x80000000u,                 // +0, -0
      0x7F800000u, 0xFF800000u,                 // +infinity, -infinity
      0x00000001u, 0x80400000u,                 // subnormals
      std::bit_cast<std::uint32_t>(8388609.0f), // 2^23 + 1
      std::bit_cast<std::uint32_t>(3.0e9f), std::bit_cast<std::uint32_t>(-3.0e9f),
      std::bit_cast<std::uint32_t>(1.0f), std::bit_cast<std::uint32_t>(-1.0f),
      std::bit_cast<std::uint32_t>(0.5f), std::bit_cast<std::uint32_t>(-0.25f),
      std::bit_cast<std::uint32_t>(2.5f), std::bit_cast<std::uint32_t>(-2000.25f)};
  return edges;
}
// The edge values of int components: the range's ends, -1, small divisors and shift counts.
inline const std::vector<std::uint32_t> &CodegenIntEdges() {
  static const std::vector<std::uint32_t> edges = {0u, 1u, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu,
                                                   7u, std::uint32_t(-7), 2u, 3u, 33u};
  return edges;
}

// The inputs of one run: per stored parameter, one value or one per element.
class TCodegenInputs {
public:
  // Every parameter without a value yet (the caller fills Values and Words).
  explicit TCodegenInputs(std::uint32_t parameterCount) : Values(parameterCount) {}

  // The inputs of a round for count elements: ordinary values in [-4, 4] (ints in [-9, 9], bools
  // at random) in even rounds; odd rounds put an edge value at every third float and every other
  // int component. Equal arguments give equal inputs.
  TCodegenInputs(const TCodegenMemberRow &row, std::uint32_t round, std::uint32_t count)
      : Values(row.ParameterCount) {
    std::mt19937 random(round * 7919u + count);
    const bool edges = HasEdges(round);
    for (std::uint32_t i = 0; i < row.ParameterCount; ++i) {
      const std::int32_t code = row.ParameterTypes[i];
      const std::uint32_t elements = IsCodegenPerElement(row, i) ? count : 1;
      Values[i].reserve(elements);
      for (std::uint32_t e = 0; e < elements; ++e) {
        TCodegenBits bits{};
        for (std::uint32_t c = 0; c < CodegenComponents(code); ++c) {
          const std::uint32_t pick = round * 5 + e * (i + 2) + c * 3 + i;
          if (code == CodegenTypeBool) {
            bits[c] = (random() >> 7) & 1u;
          } else if (CodegenIsFloat(code)) {
            bits[c] = edges && pick % 3 == 0
                          ? CodegenFloatEdges()[pick / 3 % CodegenFloatEdges().size()]
                          : std::bit_cast<std::uint32_t>(
                                std::uniform_real_distribution<float>(-4.0f, 4.0f)(random));
          } else {
            bits[c] = edges && pick % 2 == 0
                          ? CodegenIntEdges()[pick / 2 % CodegenIntEdges().size()]
                          : std::uint32_t(random() % 19) - 9u;
          }
        }
        Values[i].push_back(bits);
      }
    }
    Words = {round * 0x9E3779B9u, round + 1, ~round, round * 0x85EBCA6Bu + 3};
  }

  // Whether the round's inputs are mixed with edge values.
  static bool HasEdges(std::uint32_t round) { return round % 2 == 1; }

  // The values as text, for failure messages.
  std::string Describe() const {
    std::ostringstream text;
    for (std::uint32_t i = 0; i < Values.size(); ++i) {
      text << std::dec << " p" << i << "=";
      for (const TCodegenBits &bits : Values[i]) {
        text << std::hex << "[" << bits[0] << "," << bits[1] << "," << bits[2] << "]";
      }
    }
    return text.str();
  }

  std::vector<std::vector<TCodegenBits>> Values;
  std::array<std::uint32_t, 4> Words{};
};

// The leaves of the inputs in stored order, owned by the caller: per-element parameters at
// "Particle" with all their values (only element's value when element is not negative), the
// others at "Frame". Per-element leaves by reference hand their values in place, as particle
// fields do.
inline std::vector<TAbstractTypedEvaluable *>
MakeCodegenInputLeaves(const TCodegenMemberRow &row, const TCodegenInputs &inputs,
                       TVariabilities &levels, std::int32_t element = -1,
                       bool byReference = false) {
  std::vector<TAbstractTypedEvaluable *> leaves;
  for (std::uint32_t i = 0; i < row.ParameterCount; ++i) {
    const bool perElement = IsCodegenPerElement(row, i);
    const auto level = perElement ? TVariabilities::Particle : TVariabilities::Frame;
    if (perElement && element >= 0) {
      leaves.push_back(MakeCodegenLeaf(row.ParameterTypes[i], levels.Get(level),
                                       {inputs.Values[i][std::uint32_t(element)]}));
    } else {
      leaves.push_back(MakeCodegenLeaf(row.ParameterTypes[i], levels.Get(level), inputs.Values[i],
                                       perElement && byReference));
    }
  }
  return leaves;
}

// The member's node over leaves in stored order, built by its registered factory from the leaves
// in the order a lookup hands them (null when the factory builds none).
inline std::unique_ptr<TAbstractTypedEvaluable>
CreateCodegenMemberNode(const TCodegenMemberRow &row,
                        const std::vector<TAbstractTypedEvaluable *> &stored) {
  std::vector<TAbstractTypedEvaluable *> lookup(row.ParameterCount);
  for (std::uint32_t i = 0; i < row.ParameterCount; ++i) {
    lookup[row.ParameterOrder[i]] = stored[i];
  }
  return std::unique_ptr<TAbstractTypedEvaluable>(
      row.Record->Factory(lookup.data(), row.ParameterCount, nullptr));
}

} // namespace Qelvane::Evaluable::CodegenTesting
