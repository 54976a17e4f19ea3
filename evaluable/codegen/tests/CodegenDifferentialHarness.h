// The harness the differential tests and the formula point tests of the generated members share:
// the documented differences of a member's forms as the member table writes them, the inputs a
// witness line gives, and the fixture that evaluates a member and its interpreted tree on equal
// inputs and random states, or a member alone on inputs written as a witness writes them.
#pragma once

#include "evaluable/EvaluatorRandomGenerator.h"
#include "evaluable/codegen/CodegenMemberTable.h"
#include "evaluable/codegen/tests/CodegenInputs.h"
#include "evaluable/codegen/tests/CodegenTreeBuilder.h"
#include "evaluable/tests/TypingTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Qelvane::Evaluable::CodegenTesting {

enum class ECodegenForm { Single, Wide };

// A documented difference of one form.
struct TCodegenDifference {
  ECodegenForm Form = ECodegenForm::Single;
  // Points: the form parts from the tree by whole values (draws taken in another order or
  // precision, another floor or fraction); its values are checked against its formula at fixed
  // points instead (CodegenFormulaPointTest.cpp).
  enum class EHow { ZeroSign, NanSign, Ulp, Relative, Points } How = EHow::Points;
  std::uint32_t Ulps = 0;
  // For Relative: the values part by at most 2^-RelativeExponent of the larger magnitude.
  std::uint32_t RelativeExponent = 0;
  std::vector<std::string> Values; // stored order, "" when the witness leaves it at 0
  std::array<std::uint32_t, 4> Words{}; // lanes 0 to 3; one word given fills every lane
  std::string Text;
};

inline std::vector<TCodegenDifference> ParseDifferences(const TCodegenMemberRow &row) {
  std::vector<TCodegenDifference> out;
  if (row.Differences == nullptr) {
    return out;
  }
  std::istringstream lines(row.Differences);
  std::string line;
  while (std::getline(lines, line)) {
    TCodegenDifference difference;
    difference.Text = line;
    difference.Values.assign(row.ParameterCount, "");
    std::istringstream words(line);
    std::string word;
    words >> word;
    difference.Form = word == "wide" ? ECodegenForm::Wide : ECodegenForm::Single;
    words >> word;
    if (word == "zero-sign") {
      difference.How = TCodegenDifference::EHow::ZeroSign;
    } else if (word == "nan-sign") {
      difference.How = TCodegenDifference::EHow::NanSign;
    } else if (word == "ulp") {
      difference.How = TCodegenDifference::EHow::Ulp;
      words >> difference.Ulps;
    } else if (word == "rel") {
      difference.How = TCodegenDifference::EHow::Relative;
      words >> difference.RelativeExponent;
    } else if (word == "points") {
      difference.How = TCodegenDifference::EHow::Points;
    }
    while (words >> word) {
      const std::size_t equal = word.find('=');
      if (equal == std::string::npos) {
        continue;
      }
      const std::string name = word.substr(0, equal);
      const std::string value = word.substr(equal + 1);
      if (name == "word") {
        std::istringstream lanes(value);
        std::uint32_t lane = 0;
        for (std::string one; std::getline(lanes, one, ',') && lane < 4; ++lane) {
          difference.Words[lane] = std::uint32_t(std::strtoul(one.c_str(), nullptr, 0));
        }
        for (; lane != 0 && lane < 4; ++lane) {
          difference.Words[lane] = difference.Words[lane - 1];
        }
      } else if (name.size() > 1 && name[0] == 'p') {
        const std::uint32_t index = std::uint32_t(std::stoul(name.substr(1)));
        if (index < row.ParameterCount) {
          difference.Values[index] = value;
        }
      }
    }
    out.push_back(difference);
  }
  return out;
}

// One component written in a witness: nan, inf, -inf, 0x... for bits, else a number.
inline std::uint32_t ParseComponent(const std::string &text, bool isFloat) {
  if (text.rfind("0x", 0) == 0) {
    return std::uint32_t(std::strtoul(text.c_str(), nullptr, 16));
  }
  if (!isFloat) {
    return text == "true" ? 1u : text == "false" ? 0u : std::uint32_t(std::stoll(text));
  }
  const float value = text == "nan"    ? std::numeric_limits<float>::quiet_NaN()
                      : text == "inf"  ? std::numeric_limits<float>::infinity()
                      : text == "-inf" ? -std::numeric_limits<float>::infinity()
                                       : std::strtof(text.c_str(), nullptr);
  return std::bit_cast<std::uint32_t>(value);
}

inline TCodegenBits ParseValue(const std::string &text, std::int32_t code) {
  TCodegenBits bits{};
  std::istringstream parts(text);
  std::string part;
  for (std::uint32_t c = 0; c < CodegenComponents(code) && std::getline(parts, part, ','); ++c) {
    bits[c] = ParseComponent(part, CodegenIsFloat(code));
  }
  return bits;
}

// A witness's inputs: every parameter and element the given value, the lanes the given words.
inline TCodegenInputs WitnessInputs(const TCodegenMemberRow &row, const TCodegenDifference &witness,
                             std::uint32_t count) {
  TCodegenInputs inputs(row.ParameterCount);
  for (std::uint32_t i = 0; i < row.ParameterCount; ++i) {
    // A per-element parameter may give several values, "a|b|...", repeated over the elements.
    std::vector<TCodegenBits> given;
    std::istringstream values(witness.Values[i]);
    for (std::string value; std::getline(values, value, '|');) {
      given.push_back(ParseValue(value, row.ParameterTypes[i]));
    }
    if (given.empty()) {
      given.push_back(TCodegenBits{});
    }
    const std::uint32_t elements = IsCodegenPerElement(row, i) ? count : 1;
    for (std::uint32_t e = 0; e < elements; ++e) {
      inputs.Values[i].push_back(given[e % given.size()]);
    }
  }
  inputs.Words = witness.Words;
  return inputs;
}

// An edge case of one member: its inputs written as a witness writes them, the count that
// selects the form (1 single, 8 4-wide) and the expected bits of each component.
struct TCodegenEdgeCase {
  // Stands for "any NaN" in the first component: a signalling pattern no member returns.
  static constexpr std::uint32_t AnyNan = 0x7FA00001u;
  const char *Key;
  const char *Inputs;
  std::uint32_t Count;
  TCodegenBits Expected;
};

// A value case of one member: inputs as a witness writes them, the count that selects the form,
// and the expected float components within a relative tolerance (0: their exact bits), or the
// bits of an int or bool result.
struct TCodegenValueCase {
  const char *Key;
  const char *Inputs;
  std::uint32_t Count;
  std::array<float, 3> Expected;
  std::uint32_t Bits = 0;
  double Tolerance = 0.0;
};

class CodegenDifferentialTest : public TestSupport::BuiltInTypingTest {
protected:
  // Leaves of the inputs: all elements, or only element e when e is given; per-element leaves
  // by reference hand their values in place.
  std::vector<TAbstractTypedEvaluable *> Leaves(const TCodegenMemberRow &row,
                                                const TCodegenInputs &inputs, std::int32_t e,
                                                bool byReference = false) {
    std::vector<TAbstractTypedEvaluable *> leaves =
        MakeCodegenInputLeaves(row, inputs, *Levels, e, byReference);
    for (TAbstractTypedEvaluable *leaf : leaves) {
      Keep(leaf);
    }
    return leaves;
  }
  void Seed(const std::array<std::uint32_t, 4> &words) {
    GetEvaluatorRandomGenerator(Context).SetWords(words.data());
  }
  // n values of the node, each as bits.
  std::vector<TCodegenBits> Run(const TAbstractTypedEvaluable &node, std::int32_t code,
                                std::uint32_t n) {
    const std::uint32_t size = CodegenValueSize(code);
    std::vector<QelVector<float, 4>> storage((std::max(n, 1u) * size) / 16 + 2);
    auto *bytes = reinterpret_cast<std::uint8_t *>(storage.data());
    std::memset(bytes, 0, storage.size() * 16);
    node.Evaluate(bytes, n, nullptr, Context);
    std::vector<TCodegenBits> values(std::max(n, 1u));
    for (std::uint32_t e = 0; e < values.size(); ++e) {
      std::memcpy(values[e].data(), bytes + e * size, size);
    }
    return values;
  }
  // The member's n values and the interpreted tree's, from the same inputs and random state.
  struct TPair {
    std::vector<TCodegenBits> Generated;
    std::vector<TCodegenBits> Interpreted;
    std::uint32_t WideCount = 0;
  };
  TPair Compare(const TCodegenMemberRow &row, const TCodegenInputs &inputs, std::uint32_t n,
                bool byReference = false) {
    TPair pair;
    const bool oneValue = row.Shape == TCodegenMemberRow::ShapeOneValue;
    const std::vector<TAbstractTypedEvaluable *> leaves = Leaves(row, inputs, -1, byReference);
    const std::unique_ptr<TAbstractTypedEvaluable> generated = CreateCodegenMemberNode(row, leaves);
    if (generated == nullptr) {
      ADD_FAILURE() << row.Name << ": the factory built no node";
      return pair;
    }
    SetBatchSize(n);
    Seed(inputs.Words);
    pair.Generated = Run(*generated, row.ResultType, n);
    const std::uint32_t values = oneValue ? 1 : n;
    pair.Generated.resize(values);
    pair.WideCount = oneValue || n < 8 ? 0 : n & ~3u;
    Seed(inputs.Words);
    if (pair.WideCount != 0) {
      SetBatchSize(pair.WideCount);
      TAbstractTypedEvaluable *tree =
          TCodegenTreeBuilder(*Registry, *Cache, leaves, CodegenDrawLevel(row)).Build(row.Tree);
      pair.Interpreted = Run(*tree, row.ResultType, pair.WideCount);
      pair.Interpreted.resize(pair.WideCount);
    }
    SetBatchSize(1);
    for (std::uint32_t e = pair.WideCount; e < values; ++e) {
      TAbstractTypedEvaluable *tree =
          TCodegenTreeBuilder(*Registry, *Cache,
                              Leaves(row, inputs, oneValue ? -1 : std::int32_t(e)),
                              CodegenDrawLevel(row))
              .Build(row.Tree);
      pair.Interpreted.push_back(Run(*tree, row.ResultType, 1)[0]);
    }
    return pair;
  }
  // The compiled member's values on inputs written as a witness writes them ("p0=1 p1=-0 ..."),
  // in the form the count selects; row, when given, receives the key's row.
  std::vector<TCodegenBits> GeneratedOn(const char *key, const char *inputs, std::uint32_t count,
                                        const TCodegenMemberRow **found = nullptr) {
    const TCodegenMemberRow *row = nullptr;
    for (const TCodegenMemberRow *candidate : GetCodegenMembers()) {
      row = std::string(candidate->Name + 7) == key ? candidate : row;
    }
    if (row == nullptr) {
      ADD_FAILURE() << key << ": no such member";
      return {};
    }
    if (found != nullptr) {
      *found = row;
    }
    TCodegenMemberRow copy = *row;
    const std::string line = std::string("single points : ") + inputs;
    copy.Differences = line.c_str();
    const TPair pair = Compare(*row, WitnessInputs(*row, ParseDifferences(copy)[0], count), count);
    EXPECT_FALSE(pair.Generated.empty()) << key;
    return pair.Generated;
  }
  // Each case's member values on its inputs equal its expected bits; a case expecting AnyNan
  // accepts any NaN in the first component.
  template <std::size_t N> void ExpectEdgeCases(const TCodegenEdgeCase (&cases)[N]) {
    for (const TCodegenEdgeCase &c : cases) {
      for (const TCodegenBits &value : GeneratedOn(c.Key, c.Inputs, c.Count)) {
        if (c.Expected[0] == TCodegenEdgeCase::AnyNan) {
          EXPECT_TRUE(std::isnan(std::bit_cast<float>(value[0]))) << c.Key << " " << c.Inputs;
        } else {
          EXPECT_EQ(value, c.Expected) << c.Key << " " << c.Inputs << " count " << c.Count;
        }
      }
    }
  }
  // Each case's member values on its inputs: an int or bool result its bits; a float component
  // any NaN when NaN is expected, else its exact bits or a value within the relative tolerance.
  template <std::size_t N> void ExpectValueCases(const TCodegenValueCase (&cases)[N]) {
    for (const TCodegenValueCase &c : cases) {
      const TCodegenMemberRow *row = nullptr;
      for (const TCodegenBits &value : GeneratedOn(c.Key, c.Inputs, c.Count, &row)) {
        if (!CodegenIsFloat(row->ResultType)) {
          EXPECT_EQ(value[0], c.Bits) << c.Key << " " << c.Inputs << " count " << c.Count;
          continue;
        }
        for (std::uint32_t k = 0; k < CodegenComponents(row->ResultType); ++k) {
          const float got = std::bit_cast<float>(value[k]);
          const float want = c.Expected[k];
          if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(got)) << c.Key << " component " << k;
          } else if (c.Tolerance == 0.0) {
            EXPECT_EQ(value[k], std::bit_cast<std::uint32_t>(want))
                << c.Key << " " << c.Inputs << " count " << c.Count << " component " << k;
          } else {
            EXPECT_NEAR(got, want, std::abs(want) * c.Tolerance)
                << c.Key << " " << c.Inputs << " component " << k;
          }
        }
      }
    }
  }
  // Whether two values lie within the relative bound 2^-exponent of the larger magnitude; an int
  // may also part by one unit (a truncated value on the other side of an integer). A float that is
  // infinite or NaN in either form may be anything in the other: estimates and reordered products
  // overflow, and meet 0 * infinity, at other inputs than exact operations.
  static bool WithinRelative(std::uint32_t exponent, std::int32_t code, const TCodegenBits &a,
                             const TCodegenBits &b) {
    const double bound = std::ldexp(1.0, -std::int32_t(exponent));
    for (std::uint32_t c = 0; c < CodegenComponents(code); ++c) {
      if (a[c] == b[c]) {
        continue;
      }
      if (!CodegenIsFloat(code)) {
        const double x = double(std::int32_t(a[c]));
        const double y = double(std::int32_t(b[c]));
        if (std::fabs(x - y) > bound * std::max(std::fabs(x), std::fabs(y)) + 1.0) {
          return false;
        }
        continue;
      }
      const double x = std::bit_cast<float>(a[c]);
      const double y = std::bit_cast<float>(b[c]);
      if (!std::isfinite(x) || !std::isfinite(y)) {
        continue;
      }
      if (std::fabs(x - y) > bound * std::max(std::fabs(x), std::fabs(y))) {
        return false;
      }
    }
    return true;
  }
  // Whether the generated value may stand for the interpreted one under the difference, on
  // ordinary inputs or on inputs mixed with edge values (where a relative bound does not hold:
  // the shared functions part there by design, a 4-wide fraction below -1500 for one).
  static bool Allowed(const TCodegenDifference &difference, std::int32_t code,
                      const TCodegenBits &a, const TCodegenBits &b, bool edgeInputs = false) {
    if (difference.How == TCodegenDifference::EHow::Points) {
      return true;
    }
    if (difference.How == TCodegenDifference::EHow::Relative) {
      return edgeInputs || WithinRelative(difference.RelativeExponent, code, a, b);
    }
    for (std::uint32_t c = 0; c < CodegenComponents(code); ++c) {
      if (a[c] == b[c]) {
        continue;
      }
      if (!CodegenIsFloat(code)) {
        return false;
      }
      const float x = std::bit_cast<float>(a[c]);
      const float y = std::bit_cast<float>(b[c]);
      if (difference.How == TCodegenDifference::EHow::ZeroSign) {
        if (!(x == 0.0f && y == 0.0f)) {
          return false;
        }
        continue;
      }
      if (difference.How == TCodegenDifference::EHow::NanSign) {
        if (!(std::isnan(x) && std::isnan(y))) {
          return false;
        }
        continue;
      }
      if (std::isnan(x) || std::isnan(y) || std::signbit(x) != std::signbit(y)) {
        return false;
      }
      const std::int64_t distance = std::int64_t(a[c] & 0x7FFFFFFFu) - std::int64_t(b[c] & 0x7FFFFFFFu);
      if (std::abs(distance) > std::int64_t(difference.Ulps)) {
        return false;
      }
    }
    return true;
  }
};

// The hash of the random words, as the engine's four-lane generator is specified (Bob Jenkins'
// seven shifts of the word XOR 0xDEADBEEF): a reference for the tests, written apart from the
// generator's own.
inline std::uint32_t ReferenceWordHash(std::uint32_t y) {
  y ^= 0xDEADBEEFu;
  y -= y << 6;
  y ^= y >> 17;
  y -= y << 9;
  y ^= y << 4;
  y -= y << 3;
  y ^= y << 10;
  y ^= y >> 15;
  return y;
}

// The turn polynomials of the random points, with the shared functions' coefficients: C(t) and
// S(t) approximate cos(2 pi t) and sin(2 pi t) for t in [0, 1).
inline double TurnCosine(double t) {
  const double t2 = t * t, t3 = t2 * t, t4 = t2 * t2, t5 = t4 * t, t6 = t4 * t2;
  return ((55.22809 * t6 - 165.6843 * t5) + (147.5347 * t4 - 18.92905 * t3)) + (-18.14952 * t2 + 1);
}
inline double TurnSine(double t) {
  const double t2 = t * t, t3 = t2 * t, t4 = t2 * t2, t5 = t4 * t;
  return ((-57.28655 * t5 + 143.2164 * t4) + (-103.8319 * t3 + 12.53143 * t2)) + 5.370614 * t;
}

} // namespace Qelvane::Evaluable::CodegenTesting
