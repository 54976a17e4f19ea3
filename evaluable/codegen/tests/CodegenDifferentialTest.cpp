// The differential harness of the generated members: for every row with a compiled body, its
// single-element form against the interpreted source tree evaluated one value at a time, and its
// 4-wide form against the interpreted tree's batch, from equal inputs (NaN, signed zeros,
// infinities, subnormals, 2^23 + 1, values beyond the int range, seeded random values) and equal
// random states, bit for bit. A row's documented differences let the named form part from the
// tree only as documented, and each must show on its witness input. A new row is checked by
// adding its tree and bodies to the table.
#include "evaluable/codegen/tests/CodegenDifferentialHarness.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace Qelvane::Evaluable::CodegenTesting {
namespace {

// The counts every member is evaluated at: all single-element (1, 7), all 4-wide (8, 12), mixed.
constexpr std::uint32_t DifferentialCounts[] = {1, 7, 8, 11, 12};
// Input rounds per count: enough for every edge value to meet every parameter position.
constexpr std::uint32_t DifferentialRounds = 24;


TEST_F(CodegenDifferentialTest, CompiledFormsGiveTheInterpretedTreesBits) {
  std::uint32_t members = 0;
  for (const TCodegenMemberRow *row : GetCodegenMembers()) {
    if (row->Tree == nullptr || row->Record->Factory == &CreateCodegenMemberWithoutBody) {
      continue;
    }
    ++members;
    const std::vector<TCodegenDifference> differences = ParseDifferences(*row);
    std::uint32_t failures = 0;
    for (std::uint32_t n : DifferentialCounts) {
      for (std::uint32_t round = 0; round < DifferentialRounds && failures < 3; ++round) {
        const TCodegenInputs inputs(*row, round, n);
        TPair pair;
        try {
          // Every other pair of rounds reads the per-element values in place.
          pair = Compare(*row, inputs, n, round % 4 >= 2);
        } catch (const std::exception &error) {
          ADD_FAILURE() << row->Name << ": " << error.what();
          failures = 3;
          break;
        }
        for (std::uint32_t e = 0; e < pair.Generated.size() && e < pair.Interpreted.size(); ++e) {
          if (pair.Generated[e] == pair.Interpreted[e]) {
            continue;
          }
          const ECodegenForm form = e < pair.WideCount ? ECodegenForm::Wide : ECodegenForm::Single;
          // Which operand's NaN an operation passes on is the compiler's choice (builds differ),
          // so NaNs of either sign count as one value for every member.
          TCodegenDifference anyNanSign;
          anyNanSign.How = TCodegenDifference::EHow::NanSign;
          bool allowed = Allowed(anyNanSign, row->ResultType, pair.Generated[e], pair.Interpreted[e]);
          for (const TCodegenDifference &difference : differences) {
            allowed = allowed || (difference.Form == form &&
                                  Allowed(difference, row->ResultType, pair.Generated[e],
                                          pair.Interpreted[e], TCodegenInputs::HasEdges(round)));
          }
          if (!allowed) {
            ++failures;
            ADD_FAILURE() << row->Name << " count " << n << " round " << round << " element "
                          << e << (form == ECodegenForm::Wide ? " (4-wide)" : " (single)")
                          << std::hex << ": generated " << pair.Generated[e][0] << ","
                          << pair.Generated[e][1] << "," << pair.Generated[e][2]
                          << " interpreted " << pair.Interpreted[e][0] << ","
                          << pair.Interpreted[e][1] << "," << pair.Interpreted[e][2] << "; inputs"
                          << inputs.Describe();
            break;
          }
        }
      }
    }
  }
  EXPECT_GT(members, 0u);
}

TEST_F(CodegenDifferentialTest, EachDocumentedDifferenceShowsOnItsWitness) {
  for (const TCodegenMemberRow *row : GetCodegenMembers()) {
    if (row->Tree == nullptr || row->Record->Factory == &CreateCodegenMemberWithoutBody) {
      continue;
    }
    for (const TCodegenDifference &difference : ParseDifferences(*row)) {
      // Which operand's NaN an operation passes on is the compiler's choice (it may commute the
      // operands), so a sign difference of NaN shows in some builds only: allowed, not required.
      if (difference.How == TCodegenDifference::EHow::NanSign) {
        continue;
      }
      const std::uint32_t n = difference.Form == ECodegenForm::Wide ? 8 : 1;
      const TPair pair = Compare(*row, WitnessInputs(*row, difference, n), n);
      bool parted = false;
      for (std::uint32_t e = 0; e < pair.Generated.size() && e < pair.Interpreted.size(); ++e) {
        parted = parted || pair.Generated[e] != pair.Interpreted[e];
      }
      EXPECT_TRUE(parted) << row->Name << ": " << difference.Text;
    }
  }
}

// The first two catalogues' edge cases, from the catalogues' own values: each member's values for
// inputs given as a witness line gives them, in the form the count selects.
TEST_F(CodegenDifferentialTest, CatalogueEdgeCases) {
  const float one = 1.0f;
  const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
  using TCase = TCodegenEdgeCase;
  const TCase cases[] = {
      // Opposite members; with p1 == p2 the first is false and the second true.
      {"0b8187437921d2772143cb486e3d43e8", "p0=1 p1=5 p2=5 p3=1", 1, {0, 0, 0}},
      {"156855a13f7fb021ba09ad9276a2d599", "p0=1 p1=5 p2=5 p3=1", 1, {1, 0, 0}},
      {"0b8187437921d2772143cb486e3d43e8", "p0=0 p1=5 p2=6 p3=7", 1, {1, 0, 0}},
      // int(2.9) != 2 is false.
      {"04915cdf7033c9240489849fa8b99d3a", "p0=2 p1=2.9", 1, {0, 0, 0}},
      // pow(0, 0): the C library's 1 single (p4 * p3 = 6), the base itself 4-wide (p1 = 1).
      {"15c9ad84dcf7125cc34309260f7295fb", "p0=0 p1=1 p2=0 p3=2 p4=3", 1,
       {std::bit_cast<std::uint32_t>(6.0f), 0, 0}},
      {"15c9ad84dcf7125cc34309260f7295fb", "p0=0 p1=1 p2=0 p3=2 p4=3", 8,
       {std::bit_cast<std::uint32_t>(one), 0, 0}},
      // A single draw from a word of 0xFFFFFF80 or more rounds to 1.
      {"d9279855f6183584351e75cd67d18858", "word=0xFFFFFF80", 1,
       {std::bit_cast<std::uint32_t>(one), std::bit_cast<std::uint32_t>(one),
        std::bit_cast<std::uint32_t>(one)}},
      // Three truncated products added with wrapping: 3 * 2000000000 wraps to 1705032704.
      {"01eeb78c7bc290e527fb1edcc91f72a1", "p0=0 p1=1 p2=1 p3=2e9 p4=0 p5=1", 1,
       {1705032704u, 0, 0}},
      // A coin from the word's top bit in the single form.
      {"56c1839f0cb074c871a6ea0e59d30557", "word=0x80000000", 1, {bits(1.0f), 0, 0}},
      {"56c1839f0cb074c871a6ea0e59d30557", "word=0x7FFFFFFF", 1, {0, 0, 0}},
      // 2 + a draw of one half rounds up to 3 in the single form (t = 0 keeps a = p5 * 3).
      {"07f73a25f967b0b76c172d3c6e427cc8",
       "p0=2 p1=0 p2=0 p3=0 p4=0 p5=1,1,1 p6=0,0,0 p7=0,0,0 word=0x80000000", 1,
       {bits(3.0f), bits(3.0f), bits(3.0f)}},
      // Clamped to p1 = 7, then to p0 = 3; within p1 = 2 and p0 = 9 it stays 5.
      {"38fb267f18026d94c8038f0193684e6f", "p0=3 p1=7 p2=5 p3=1", 1, {bits(3.0f), 0, 0}},
      {"38fb267f18026d94c8038f0193684e6f", "p0=9 p1=2 p2=5 p3=1", 1, {bits(5.0f), 0, 0}},
      // The 4-wide attack takes no fraction: min(2.25 * rcp(0.5), 1) = 1, and b = 1 below p1.
      {"2fe075105b42602f157a75882b3dc403", "p0=0.5 p1=3 p2=4 p3=2.25", 8, {bits(4.0f), 0, 0}},
      // pow(0, 0): 1 single (the blend gives p3), the base 0 4-wide (the blend gives p2).
      {"3492f26f473250cc0183f04dfbb221d2", "p0=0 p1=0 p2=1,2,3 p3=4,5,6", 1,
       {bits(4.0f), bits(5.0f), bits(6.0f)}},
      {"3492f26f473250cc0183f04dfbb221d2", "p0=0 p1=0 p2=1,2,3 p3=4,5,6", 8,
       {bits(1.0f), bits(2.0f), bits(3.0f)}},
      // A NaN p2 comes through; a NaN p1 leaves min(p0, p2).
      {"22946db1e464c460ecd1d6ff6f2f5b14", "p0=1 p1=2 p2=0x7fc00000", 1, {0x7fc00000u, 0, 0}},
      {"22946db1e464c460ecd1d6ff6f2f5b14", "p0=1 p1=0x7fc00000 p2=3", 1, {bits(1.0f), 0, 0}},
  };
  ExpectEdgeCases(cases);
}

// The third and fourth catalogues' edge cases, from the catalogues' own values, as above; a case
// expecting NaN accepts any NaN in the first component.
TEST_F(CodegenDifferentialTest, ThirdAndFourthCatalogueEdgeCases) {
  const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
  constexpr std::uint32_t AnyNan = TCodegenEdgeCase::AnyNan;
  using TCase = TCodegenEdgeCase;
  const TCase cases[] = {
      // The Newton step of rcp(m * m * p1) gives NaN for a product of 0 and of infinity.
      {"43e11041057ae48fb51e592036a9729a", "p0=0 p1=1 p2=1,2,3 p3=1,2,3", 1, {AnyNan, 0, 0}},
      {"43e11041057ae48fb51e592036a9729a", "p0=1 p1=inf p2=1,2,3 p3=1,2,3", 1, {AnyNan, 0, 0}},
      // pow(0, -1): the 4-wide form returns the base 0, so the scaled cross product is 0.
      {"54acef843d60ab5addc5ded3891ae6cf", "p0=1 p1=-1 p2=1 p3=1,0,0 p4=1 p5=0,1,0", 8, {0, 0, 0}},
      // False exactly when p0 <= p1 < p2; true with a NaN.
      {"6c11baa4cfbdfc9559d86f6634c758c6", "p0=1 p1=1 p2=2", 1, {0, 0, 0}},
      {"6c11baa4cfbdfc9559d86f6634c758c6", "p0=1 p1=2 p2=2", 1, {1, 0, 0}},
      {"6c11baa4cfbdfc9559d86f6634c758c6", "p0=2 p1=1 p2=3", 1, {1, 0, 0}},
      {"6c11baa4cfbdfc9559d86f6634c758c6", "p0=nan p1=1 p2=2", 1, {1, 0, 0}},
      // 2^24 + 1 has no float: it converts to 2^24 in both forms.
      {"58c7f287ce1fe8f03824426d85984dc0", "p0=16777217", 1, {bits(16777216.0f), 0, 0}},
      {"58c7f287ce1fe8f03824426d85984dc0", "p0=16777217", 8, {bits(16777216.0f), 0, 0}},
      // An unsigned result keeps only positive ints.
      {"7181ce93fc265802562c37da9bc344b3", "p0=-5", 1, {0, 0, 0}},
      {"7181ce93fc265802562c37da9bc344b3", "p0=-5", 8, {0, 0, 0}},
      {"7181ce93fc265802562c37da9bc344b3", "p0=0", 8, {0, 0, 0}},
      {"7181ce93fc265802562c37da9bc344b3", "p0=7", 8, {7, 0, 0}},
      // -7 / 2 truncates to -3; a zero divisor gives the quotient 0 instead of a trap.
      {"6f4cf5a9844a752ef0fc8ec0972a2260",
       "p0=2 p1=100 p2=0.5 p3=-7.5 p4=1",
       1,
       {bits(-2.5f), 0, 0}},
      {"6f4cf5a9844a752ef0fc8ec0972a2260",
       "p0=0 p1=100 p2=0.5 p3=-7.5 p4=1",
       1,
       {bits(0.5f), 0, 0}},
      // p1 is kept only when it is the smaller.
      {"6f4cf5a9844a752ef0fc8ec0972a2260",
       "p0=2 p1=-4 p2=0.5 p3=-7.5 p4=1",
       1,
       {bits(-3.5f), 0, 0}},
  };
  ExpectEdgeCases(cases);
}

// Edge cases of the fifth and sixth catalogues, from their own values. A value may be exact (its
// bits), any NaN, or within a relative error where the member multiplies by a bare reciprocal
// estimate.
TEST_F(CodegenDifferentialTest, FifthAndSixthCatalogueEdgeCases) {
  // The bound of the bare reciprocal estimate.
  constexpr double estimate = 1.5 / 4096.0;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  using TCase = TCodegenValueCase;
  const TCase cases[] = {
      // Three truncated terms of 2000000000 added with wrapping.
      {"a88c61b5c0960746edf7e2050119e07c", "p0=0 p1=1 p2=1 p3=2e9 p4=0 p5=2e9 p6=1 p7=2e9", 1,
       {}, 1705032704u},
      // int(p1) <= p0 truncates toward zero.
      {"7e72bd8fb90acbc01c8681b78d97cbb1", "p0=2 p1=2.9", 1, {}, 1},
      {"7e72bd8fb90acbc01c8681b78d97cbb1", "p0=2 p1=3", 1, {}, 0},
      {"7e72bd8fb90acbc01c8681b78d97cbb1", "p0=0 p1=-0.5", 1, {}, 1},
      // -0 == +0 in both forms.
      {"86c13791fa589928ff2f0d7fb8c53e75", "p0=0 p1=-0", 1, {}, 1},
      {"86c13791fa589928ff2f0d7fb8c53e75", "p0=0 p1=-0", 8, {}, 1},
      // The single form takes fract(2.5) times rcp(1); the 4-wide form no fraction.
      {"84611f75e8b5bc73b52faa303a0546cf", "p0=1 p1=2.5", 1, {0.5f}, 0, estimate},
      {"84611f75e8b5bc73b52faa303a0546cf", "p0=1 p1=2.5", 8, {1.0f}},
      // p2 - p0 = 1.5 past p0 = 0.75: 1 - rcp(0.25) * 0.5 single, clamped to 0 4-wide.
      {"7d6fd856d194c951ae08b79f50cd958b", "p0=0.75 p1=1 p2=2.25", 1, {-1.0f, -1.0f, -1.0f}, 0,
       4 * estimate},
      {"7d6fd856d194c951ae08b79f50cd958b", "p0=0.75 p1=1 p2=2.25", 8, {0.0f, 0.0f, 0.0f}},
      // A NaN p2 gives 1 in both forms.
      {"b1fb39290f884520783ad4a4323ffcd2", "p0=0.5 p1=0.5 p2=nan", 1, {1.0f}},
      {"b1fb39290f884520783ad4a4323ffcd2", "p0=0.5 p1=0.5 p2=nan", 8, {1.0f}},
      // pow(-2, 0.5): the C library's NaN single, the base itself 4-wide; a = 0 with p2 = 0.
      {"b45940efcf3600ae49daabfefd551e81", "p0=0 p1=0.5 p2=0 p3=-2", 1, {0.0f, 0.0f, nan}},
      {"b45940efcf3600ae49daabfefd551e81", "p0=0 p1=0.5 p2=0 p3=-2", 8, {0.0f, 0.0f, -2.0f}},
      // The double value 25165819.5 truncated without a rounding to float first (which would
      // give 25165820).
      {"8c100199a8cc338e1234329b19aacea9", "p0=1 p1=16777213 word=0x80000000", 1, {},
       25165819u},
      {"a2169cfd28178ccb505c92315332e627", "p0=16777213 p1=1 word=0x80000000", 1, {},
       25165819u},
      // Not positive, and beyond the int range: 0.
      {"a2169cfd28178ccb505c92315332e627", "p0=-1 p1=1 word=0x80000000", 1, {}, 0},
      {"a2169cfd28178ccb505c92315332e627", "p0=3e9 p1=1 word=0", 1, {}, 0},
      // The zero cross product of equal vectors normalizes to (0, 0, 1).
      {"c208db0cc24c81013dac5fbeb4c10d7f", "p0=2 p1=3 p2=1,2,3 p3=1,2,3", 1, {0.0f, 0.0f, 6.0f}},
      {"c208db0cc24c81013dac5fbeb4c10d7f", "p0=2 p1=3 p2=1,2,3 p3=1,2,3", 8, {0.0f, 0.0f, 6.0f}},
      // p1 * r == p2 with r = 0.5: -(p0 * r) / +0.
      {"a180c755e8b5c158aac96293716da18a", "p0=1 p1=2 p2=1 word=0x80000000", 1,
       {-std::numeric_limits<float>::infinity()}},
      // (int(p2 * p1) + 1) * p0 with int(p2 * p1) = -2147483648: (-2147483647) * 2 wraps to 2.
      {"bb38a0a16f56c12c7ac628a132db5904", "p0=2 p1=3e9 p2=1", 1, {2.0f}},
      {"bb38a0a16f56c12c7ac628a132db5904", "p0=2 p1=3e9 p2=1", 8, {2.0f}},
  };
  ExpectValueCases(cases);
}

// The edge cases of the later evaluator groups, from their formulas: each member's values for
// inputs given as a witness line gives them, in the form the count selects (1 single, 8 4-wide).
TEST_F(CodegenDifferentialTest, EvaluatorGroupEdgeCases) {
  const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
  constexpr std::uint32_t minusZero = 0x80000000u;
  constexpr std::uint32_t intMin = 0x80000000u;
  using TCase = TCodegenEdgeCase;
  const TCase cases[] = {
      // p0 * -(p2 * p1) with a +0 product: -0 single, +0 as 0 - (p2 * p1) 4-wide.
      {"c849a0e7336401c55cd100d601c561a2", "p0=1 p1=0 p2=1", 1, {minusZero, 0, 0}},
      {"c849a0e7336401c55cd100d601c561a2", "p0=1 p1=0 p2=1", 8, {0, 0, 0}},
      // The fraction through the int floor: 0.75 single, the truncated -0.25 4-wide; beyond the
      // int range both give x + 2^31.
      {"cd237986d6dcaf0d7336952260730eb6", "p0=1 p1=-0.25", 1, {bits(0.75f), 0, 0}},
      {"cd237986d6dcaf0d7336952260730eb6", "p0=1 p1=-0.25", 8, {bits(-0.25f), 0, 0}},
      {"cd237986d6dcaf0d7336952260730eb6", "p0=1 p1=3e9", 1, {bits(3e9f + 2147483648.0f), 0, 0}},
      {"cd237986d6dcaf0d7336952260730eb6", "p0=1 p1=3e9", 8, {bits(3e9f + 2147483648.0f), 0, 0}},
      // int(2.9) == 2; a NaN converts to the int minimum.
      {"c37e0865a5678b877c454babd471d6eb", "p0=2 p1=2.9", 1, {1, 0, 0}},
      {"c37e0865a5678b877c454babd471d6eb", "p0=-2147483648 p1=nan", 1, {1, 0, 0}},
      {"c37e0865a5678b877c454babd471d6eb", "p0=0 p1=nan", 1, {0, 0, 0}},
      // A NaN anywhere makes the comparison false.
      {"c810753accc9cca8606469822a412a45", "p0=nan p1=1 p2=0 word=0x80000000", 1, {0, 0, 0}},
      {"c810753accc9cca8606469822a412a45", "p0=0 p1=1 p2=nan word=0x80000000", 8, {0, 0, 0}},
      // pow(-1, 0.5) is NaN single; the 4-wide power keeps the base -1: 1 + (3 - 1) * -1.
      {"cb1801a163a2081c55e010d988e52e17", "p0=0.5 p1=1 p2=-1 p3=3", 8, {bits(-1.0f), 0, 0}},
      // min takes p1 when the product is NaN.
      {"c89e403a27200bcff313ee371847ffe9", "p0=inf p1=5 p2=0", 1, {bits(5.0f), 0, 0}},
      // The unrounded 32-bit draw times p0, rounded once.
      {"0cc838dfbf848d8318c29804ce0cdea8", "p0=4 word=0x00200000", 1, {bits(0.001953125f), 0, 0}},
      // not (p1 > p0): false only for p1 > p0, true with a NaN.
      {"d3ae3e45111b70fb4884a968bc10c793", "p0=1 p1=2", 1, {0, 0, 0}},
      {"d3ae3e45111b70fb4884a968bc10c793", "p0=2 p1=2", 1, {1, 0, 0}},
      {"d3ae3e45111b70fb4884a968bc10c793", "p0=nan p1=2", 1, {1, 0, 0}},
      // The wrapped sum's remainder carries its sign; a zero or -1 divisor gives 0, no signal.
      {"dee6fc3b043b0bfb15e57f52d68b926b", "p0=-7 p1=2 p2=3", 1, {std::uint32_t(-2), 0, 0}},
      {"dee6fc3b043b0bfb15e57f52d68b926b", "p0=2147483647 p1=1 p2=10", 1,
       {std::uint32_t(-8), 0, 0}},
      {"dee6fc3b043b0bfb15e57f52d68b926b", "p0=5 p1=2 p2=0", 1, {0, 0, 0}},
      {"dee6fc3b043b0bfb15e57f52d68b926b", "p0=-2147483648 p1=0 p2=-1", 1, {0, 0, 0}},
      // Truncation toward zero.
      {"d88dc503106bdf119d62904e1ec68942", "p0=1.5 p1=-1 p2=1 p3=1", 1, {std::uint32_t(-1), 0, 0}},
      {"ab6781d3f68df4bb71138acccf22379d", "p0=1 p1=2 p2=1e9", 1, {intMin, 0, 0}},
      // Opposite vectors normalize to up; so does a zero cross product with p0 on the z axis.
      {"d7ae876fe8127de893bb3c2e3d867405", "p0=1,2,3 p1=-1,-2,-3", 1, {0, 0, bits(1.0f)}},
      {"e277327aa77422f8f08ae5f0b645ad84", "p0=0,0,1 p1=0,0,1", 1, {0, 0, bits(1.0f)}},
      {"f65e9dce53f2df387fedca0ee76c5f55", "p0=1,0,0 p1=2,0,0", 1, {0, 0, bits(1.0f)}},
      {"f5e3bc028f566e2d9db8ce0bdb27259c", "p0=0,0,0", 1, {0, 0, bits(1.0f)}},
      {"f5e3bc028f566e2d9db8ce0bdb27259c", "p0=0,0,0", 8, {0, 0, bits(1.0f)}},
      // The sign of a -0 x: 1 single (x < 0 fails), -1 from the sign bit 4-wide.
      {"eb33fc8cda0376762169cf0a82cf9c1b", "p0=-0 p1=-0 word=0x12345678", 1, {bits(1.0f), 0, 0}},
      {"eb33fc8cda0376762169cf0a82cf9c1b", "p0=-0 p1=-0 word=0x12345678", 8, {bits(-1.0f), 0, 0}},
      {"eb33fc8cda0376762169cf0a82cf9c1b", "p0=-0 p1=0 word=0x12345678", 8, {bits(1.0f), 0, 0}},
      // The floor of 2^23 + 1: by adding 2^23 it rounds to even (fraction 1), by truncation 0.
      {"eec8e18dc830d672176c2538227d226c", "p0=0 p1=8388609 p2=0", 1, {bits(1.0f), 0, 0}},
      {"eec8e18dc830d672176c2538227d226c", "p0=0 p1=8388609 p2=0", 8, {0, 0, 0}},
      {"eec8e18dc830d672176c2538227d226c", "p0=0 p1=-0.25 p2=0", 8, {bits(0.75f), 0, 0}},
      // The triangle wave of the phase: 0.5 at 0.75, 1 at 0.5.
      {"f2e789be70042b6373e087d57c9b4499", "p0=1 p1=0.75 p2=1 p3=1", 1, {bits(0.5f), 0, 0}},
      {"f2e789be70042b6373e087d57c9b4499", "p0=1 p1=0.5 p2=1 p3=1", 8, {bits(1.0f), 0, 0}},
      // Components times the correctly rounded 1 / p0, truncated; 1 / 0 makes both int minima.
      {"f508266bad3c58f59957f3b0c0a062ab", "p0=2 p1=5,-5", 1, {2, std::uint32_t(-2), 0}},
      {"f508266bad3c58f59957f3b0c0a062ab", "p0=0 p1=5,-5", 1, {intMin, intMin, 0}},
      // p1 > p0 is false for equal values and for a NaN, in both forms.
      {"eb5d68df6a19ce3528920ba34473077e", "p0=1 p1=1", 8, {0, 0, 0}},
      {"eb5d68df6a19ce3528920ba34473077e", "p0=nan p1=1", 1, {0, 0, 0}},
      // int of the double product, doubled with wrapping: int(1.5) * 2; int(3e9) * 2 wraps to 0.
      {"feb9528d656565ae8b85e95c2c3e9905", "p0=1.5 p1=0 p2=1", 1, {2, 0, 0}},
      {"feb9528d656565ae8b85e95c2c3e9905", "p0=3e9 p1=0 p2=1", 1, {0, 0, 0}},
      // pow(-2, 2) = 4 single; the 4-wide power keeps the base -2 (a zero draw scales by p2).
      {"2bf499c3c32b667fc5880cee2548021b", "p0=2 p1=1 p2=1 p3=0 p4=0 p5=-2 word=0", 1,
       {bits(6.0f), 0, 0}},
      {"2bf499c3c32b667fc5880cee2548021b", "p0=2 p1=1 p2=1 p3=0 p4=0 p5=-2 word=0", 8,
       {0, 0, 0}},
      {"e34ae3c23baa76ac2958609ddca386af", "p0=false p1=true p2=false", 1, {1, 0, 0}},
      {"e34ae3c23baa76ac2958609ddca386af", "p0=false p1=true p2=true", 1, {0, 0, 0}},
      {"f8ebdc8ce576d6ba359b26eb18641c87", "p0=false p1=2 p2=2.9", 1, {1, 0, 0}},
      {"f8ebdc8ce576d6ba359b26eb18641c87", "p0=false p1=-2 p2=-2.9", 1, {1, 0, 0}},
      // A -0 numerator divides to -0 single; 0 - p0 * p4 is +0 4-wide.
      {"9ed52860c1d28cf4a4fd9fdcd645be78", "p0=0 p1=1 p2=0 p3=1 p4=1", 1, {minusZero, 0, 0}},
      {"9ed52860c1d28cf4a4fd9fdcd645be78", "p0=0 p1=1 p2=0 p3=1 p4=1", 8, {0, 0, 0}},
      {"b36b9ee9411e8aa751b18a6f1bb406a2", "p0=3,5", 1, {bits(5.0f), bits(3.0f), 0}},
      // The shift count is taken modulo 32; a negative count is 0.
      {"77e682ed6e33f429f378e1b3fa4caa76", "p0=1 p1=33 p2=2", 1, {1, 0, 0}},
      {"77e682ed6e33f429f378e1b3fa4caa76", "p0=1 p1=-4 p2=2", 1, {0, 0, 0}},
      {"77e682ed6e33f429f378e1b3fa4caa76", "p0=1 p1=-4 p2=1", 1, {1, 0, 0}},
      // The wrapped sum is negative, so the unsigned maximum with 0 is 0.
      {"8e962218e4aa2252679cd219f77ae5a5", "p0=2147483647 p1=1", 1, {0, 0, 0}},
      {"2583a5f11cc2b9de2aeec289db4ff43f", "p0=true p1=1 p2=1", 1, {1, 0, 0}},
      {"2583a5f11cc2b9de2aeec289db4ff43f", "p0=false p1=1 p2=2", 1, {0, 0, 0}},
      {"00e9402192a98d72dd3d6ed945c5fc22", "p0=nan p1=1,2,3", 1, {1, 0, 0}},
      // The 4-wide decay is held at 0 where the single form goes below it.
      {"dde1006c8d1164b13d75e74f0612e8ec", "p0=1 p1=0.9 p2=1 p3=0 p4=2.5", 8, {0, 0, 0}},
  };
  ExpectEdgeCases(cases);
}


// The members whose key no tree reproduces, at three inputs each, their values worked out from
// the catalogue formulas: the random ones in the single form from words that the draws take in
// turn (lane 0, 1, 2, 3), the others in both forms.
TEST_F(CodegenDifferentialTest, MembersWithoutAReproducingTreeFollowTheirFormulas) {
  constexpr double pi = 3.14159265358979323846;
  constexpr double turn = 0.15915494309189535; // one over two pi
  // An unrefined square-root estimate, and the library's atan2 rounded to float on the way.
  constexpr double estimate = 2 * 1.5 / 4096.0;
  constexpr double rounding = 1.0 / (1 << 20);
  const auto f = [](double value) { return float(value); };
  // Random-point draws: heights 0 and 0.5, turns 0, 0.125 and 0.25, and 0.125 under the cube
  // root (whose root is 0.5).
  const double s34 = std::sqrt(0.75);
  const double c25 = TurnCosine(0.25), s25 = TurnSine(0.25);
  const double c125 = TurnCosine(0.125), s125 = TurnSine(0.125);
  using TCase = TCodegenValueCase;
  const TCase cases[] = {
      // f3(p0 + p4.x, p0 + p4.y, p4.z + p1 * (a - a * a) * p3), a = p2 * p2.
      {"1666453902dab0e46b22ef4f00ee8127", "p0=1 p1=2 p2=0.5 p3=3 p4=1,2,3", 1, {2, 3, 4.125f}},
      {"1666453902dab0e46b22ef4f00ee8127", "p0=-1.5 p1=0.5 p2=2 p3=-1 p4=0.25,0.5,-1", 8,
       {-1.25f, -1.0f, 5.0f}},
      {"1666453902dab0e46b22ef4f00ee8127", "p0=0 p1=7 p2=1 p3=9 p4=-2,4,8", 1, {-2, 4, 8}},
      // (p3 * p1 + p0) * p4 * (g * p2), g = f3(q cos(2 pi rand2), q sin(2 pi rand2), r rand1),
      // q = r sqrt(1 - rand1^2), r = cbrt(rand3).
      {"9a8175e2df022e827b1589d39fa79f4e",
       "p0=1 p1=2 p2=1,2,3 p3=0.5 p4=2 word=0x400000,0,0x100000", 1,
       {f(4 * 0.5 * s34), 0, f(4 * 0.25 * 3)}, 0, estimate},
      {"9a8175e2df022e827b1589d39fa79f4e",
       "p0=0 p1=1 p2=1,1,1 p3=1 p4=1 word=0,0x200000,0x100000", 1,
       {f(0.5 * c25), f(0.5 * s25), 0}, 0, estimate},
      {"9a8175e2df022e827b1589d39fa79f4e",
       "p0=1 p1=1 p2=2,-1,4 p3=1 p4=-1 word=0x400000,0x100000,0x100000", 1,
       {f(-2 * 0.5 * s34 * c125 * 2), f(-2 * 0.5 * s34 * s125 * -1), f(-2 * 0.25 * 4)}, 0,
       estimate},
      // (atan2(p2.y, p2.x) * 0.15915494 + p1) * p0.
      {"acb7ac8108c47c6d64891e9bbfb287d0", "p0=2 p1=0.25 p2=1,1,0", 1, {0.75f}, 0, rounding},
      {"acb7ac8108c47c6d64891e9bbfb287d0", "p0=4 p1=0 p2=-1,0,5", 8, {2.0f}, 0, rounding},
      {"acb7ac8108c47c6d64891e9bbfb287d0", "p0=-1 p1=1 p2=0,-2,0", 1, {-0.75f}, 0, rounding},
      // p2 * f3(p3, p5.y, p5.z) * (p0 + p1 * p4).
      {"c1a7d58b504fab11b9d55ff71141bb7a", "p0=1 p1=2 p2=1,2,3 p3=0.5 p4=1.5 p5=9,2,-1", 1,
       {2, 16, -12}},
      {"c1a7d58b504fab11b9d55ff71141bb7a", "p0=-1 p1=0.5 p2=2,-1,0.5 p3=3 p4=2 p5=0,4,8", 8,
       {0.0f, -0.0f, 0.0f}},
      {"c1a7d58b504fab11b9d55ff71141bb7a", "p0=0.25 p1=0.25 p2=4,4,4 p3=1 p4=3 p5=0,0.5,0.25", 1,
       {4, 2, 1}},
      // (float(p3 * k + p2) * p6.z^2 + float(p0 + p1 * k)) * (p4 + rand), k = int(p5 * p4).
      {"fc4f7e6e31efb4ba41bc378e16550202",
       "p0=1 p1=2 p2=3 p3=4 p4=1.5 p5=2 p6=0,0,2 word=0x80000000", 1, {134}},
      {"fc4f7e6e31efb4ba41bc378e16550202", "p0=1 p1=2 p2=3 p3=4 p4=0.5 p5=7 p6=0,0,3 word=0", 1,
       {71}},
      {"fc4f7e6e31efb4ba41bc378e16550202",
       "p0=1 p1=2 p2=3 p3=4 p4=-1.5 p5=2.5 p6=5,5,1 word=0x40000000", 1, {17.5f}},
      // p2 * (p1 * (p4 + atan2(-p6.x, p5.x) * 0.15915494)) - p3; p0 is not read.
      {"fd1f5fe5e12b1a8ef135faa44dee829f", "p0=9 p1=2 p2=3 p3=1 p4=0.25 p5=1,0,0 p6=-1,0,0", 1,
       {1.25f}, 0, rounding},
      // With p6.x = +0 the single form takes atan2(-0, -1) = -pi, the 4-wide form
      // atan2(0 - p6.x, -1) = +pi.
      {"fd1f5fe5e12b1a8ef135faa44dee829f", "p0=9 p1=2 p2=3 p3=1 p4=0.5 p5=-1,0,0 p6=0,0,0", 1,
       {f(3 * (2 * (0.5 - turn * pi)) - 1)}, 0, rounding},
      {"fd1f5fe5e12b1a8ef135faa44dee829f", "p0=9 p1=2 p2=3 p3=1 p4=0.5 p5=-1,0,0 p6=0,0,0", 8,
       {f(3 * (2 * (0.5 + turn * pi)) - 1)}, 0, rounding},
      {"fd1f5fe5e12b1a8ef135faa44dee829f", "p0=0 p1=4 p2=-2 p3=0.5 p4=0 p5=0,1,1 p6=-2,0,0", 1,
       {-2.5f}, 0, rounding},
      // u = rand23#1, h = rand23#2, c = cbrt(rand23#3), b = (p2 + rand#4) * (p0 + p1 * p4),
      // a = sqrt(1 - u^2): f3(p3.x C(h) a c b, p3.y S(h) a c b, p3.z c u b).
      {"91b01f978e143d72f9dc876a95cfb2e3",
       "p0=1 p1=1 p2=0.5 p3=1,2,4 p4=1 word=0x400000,0,0x100000,0x80000000", 1,
       {f(s34 * 0.5 * 2), 0, 2}, 0, estimate},
      {"91b01f978e143d72f9dc876a95cfb2e3",
       "p0=2 p1=0 p2=1 p3=1,1,1 p4=5 word=0,0x200000,0x100000,0", 1,
       {f(c25 * 0.5 * 2), f(s25 * 0.5 * 2), 0}, 0, estimate},
      {"91b01f978e143d72f9dc876a95cfb2e3",
       "p0=0 p1=1 p2=0.75 p3=2,2,-1 p4=2 word=0x400000,0x100000,0x100000,0x40000000", 1,
       {f(2 * c125 * s34 * 0.5 * 2), f(2 * s125 * s34 * 0.5 * 2), f(-1 * 0.25 * 2)}, 0,
       estimate},
      // not p0 or p2 > p1 (a NaN comparison is false).
      {"1ac9df2975421b2019c9797ea5c1f309", "p0=true p1=1 p2=2", 1, {}, 1},
      {"1ac9df2975421b2019c9797ea5c1f309", "p0=true p1=nan p2=2", 1, {}, 0},
      {"1ac9df2975421b2019c9797ea5c1f309", "p0=false p1=2 p2=1", 1, {}, 1},
  };
  ExpectValueCases(cases);
}

} // namespace
} // namespace Qelvane::Evaluable::CodegenTesting
