#include "evaluable/codegen/CodegenFunctions.h"
#include "evaluable/codegen/CodegenRandom.h"
#include "evaluable/codegen/PackedFloat3Kernels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Qelvane::Evaluable {
namespace {

const float CodegenNaN = std::numeric_limits<float>::quiet_NaN();

std::uint32_t CodegenBits(float x) {
  return std::bit_cast<std::uint32_t>(x);
}
bool CodegenSameFloat(float a, float b) {
  return CodegenBits(a) == CodegenBits(b);
}

TEST(CodegenRandomKit, LanesAdvanceByTheSevenShiftHashOfTheSaltedWord) {
  const std::uint32_t lanes[] = {0, 1, 2, 3};
  const std::uint32_t advanced[] = {0x217A06C4u, 0x3CCEE544u, 0x7A4ED01Eu, 0x91A3566Fu};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(TFourLaneRandomGenerator::Hash(lanes[i]), advanced[i]) << i;
  }
  EXPECT_EQ(TFourLaneRandomGenerator::Hash(0xDEADBEEFu), 0u);
}

TEST(CodegenRandomKit, FourWideAndFourSingleDrawsTakeTheSameWordsInTheirOwnForms) {
  const std::uint32_t start[] = {0, 1, 2, 3};
  TFourLaneRandomGenerator wide, single;
  wide.SetWords(start);
  single.SetWords(start);

  {
    // The words go back to the generators when the draws end.
    TCodegenDraws wideDraws(&wide);
    const TFloat4 four = wideDraws.Wide();
    const float expectedWide[] = {0.0f, 1.1920929e-07f, 2.3841858e-07f, 3.5762787e-07f};
    for (int j = 0; j < 4; ++j) {
      EXPECT_TRUE(CodegenSameFloat(Lane(four, j), expectedWide[j])) << j;
    }
    TCodegenDraws singleDraws(&single);
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(singleDraws.SingleDouble(), double(j) * std::ldexp(1.0, -32)) << j;
    }
  }
  std::uint32_t a[4], b[4];
  wide.GetWords(a);
  single.GetWords(b);
  const std::uint32_t advanced[] = {0x217A06C4u, 0x3CCEE544u, 0x7A4ED01Eu, 0x91A3566Fu};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(a[i], advanced[i]);
    EXPECT_EQ(b[i], advanced[i]);
  }
}

TEST(CodegenRandomKit, TheTopWordIsJustBelowOneIn23BitsAndOneWhenRoundedTo32BitFloat) {
  EXPECT_TRUE(CodegenSameFloat(CodegenWordTo23Bit(0xFFFFFFFFu), 0.99999988f));
  EXPECT_EQ(CodegenWordTo32BitFloat(0xFFFFFFFFu), 1.0f);
  EXPECT_EQ(CodegenWordTo32BitFloat(0xFFFFFF80u), 1.0f);
  EXPECT_LT(CodegenWordTo32BitFloat(0xFFFFFF7Fu), 1.0f);
  EXPECT_LT(CodegenWordTo32Bit(0xFFFFFFFFu), 1.0);
  EXPECT_EQ(CodegenWordToSigned23Bit(0), -1.0f);
  EXPECT_EQ(CodegenWordToSigned23Bit(0x400000u), 0.0f);
}

TEST(CodegenSharedFunctions, MinMaxAndSaturateKeepTheSecondOperandOnNaN) {
  EXPECT_EQ(Min(CodegenNaN, 1.0f), 1.0f);
  EXPECT_TRUE(std::isnan(Min(1.0f, CodegenNaN)));
  EXPECT_TRUE(std::isnan(Saturate(CodegenNaN)));
  EXPECT_EQ(Lane(Min(Splat4(CodegenNaN), Splat4(1.0f)), 0), 1.0f);
  EXPECT_TRUE(std::isnan(Lane(Min(Splat4(1.0f), Splat4(CodegenNaN)), 2)));
  EXPECT_TRUE(std::isnan(Lane(Saturate(Splat4(CodegenNaN)), 3)));
  EXPECT_TRUE(CodegenSameFloat(Max(-0.0f, 0.0f), 0.0f));
  EXPECT_TRUE(CodegenSameFloat(Max(0.0f, -0.0f), -0.0f));
}

TEST(CodegenSharedFunctions, FractionsOfTheTwoFormsAgreeFromMinus1500Only) {
  struct TCase {
    float X, Single, Wide;
  };
  for (const TCase &c :
       {TCase{-0.25f, 0.75f, 0.75f}, TCase{-2000.25f, 0.75f, -0.25f}, TCase{2.5f, 0.5f, 0.5f}}) {
    EXPECT_EQ(Frac(c.X), c.Single) << c.X;
    EXPECT_EQ(Lane(Frac1500(Splat4(c.X)), 1), c.Wide) << c.X;
  }
  // An odd integer between 2^23 and 2^24 rounds to the even neighbour under the shift.
  EXPECT_EQ(Frac(8388609.0f), 1.0f);
  EXPECT_TRUE(CodegenSameFloat(Frac(-0.0f), -0.0f));
  EXPECT_EQ(TriangleWave(Frac(0.5f)), 1.0f);
  EXPECT_EQ(Lane(TriangleWave(Frac1500(Splat4(0.5f))), 0), 1.0f);
}

TEST(CodegenSharedFunctions, IntegerFloorsOfTheTwoFormsDifferAboveTwoToThe23) {
  for (float x : {-2.5f, -2.0f, -0.5f, 0.0f, 0.5f, 3.75f, -1e6f + 0.5f}) {
    EXPECT_EQ(IFloor(x), std::int32_t(std::floor(x))) << x;
    EXPECT_EQ(Lane(IFloorWide(Splat4(x)), 0), std::int32_t(std::floor(x))) << x;
  }
  EXPECT_EQ(IFloor(8388609.0f), 8388608);
  EXPECT_EQ(Lane(IFloorWide(Splat4(8388609.0f)), 0), 8388609);
  EXPECT_EQ(Lane(IFloorWide(Splat4(CodegenNaN)), 0), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(Lane(IFloorWide(Splat4(-CodegenNaN)), 0), std::numeric_limits<std::int32_t>::max());
}

TEST(CodegenSharedFunctions, IntTruncatesAndSendsOutOfRangeToTheLowestInt) {
  EXPECT_EQ(Int(3e9f), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(Int(CodegenNaN), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(Int(-2.9f), -2);
  EXPECT_EQ(Lane(Int(Splat4(3e9f)), 2), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(Rint(2.5f), 2);
  EXPECT_EQ(Rint(3.5f), 4);
}

TEST(CodegenSharedFunctions, PowOfTheTwoFormsTreatsNonPositiveBasesApart) {
  EXPECT_TRUE(std::isnan(Pow(-8.0f, 1.0f / 3.0f)));
  for (float base : {-8.0f, 0.0f, -0.0f}) {
    EXPECT_TRUE(CodegenSameFloat(FastPow(base, 0.5f), base)) << base;
  }
  EXPECT_NEAR(FastPow(2.0f, 10.0f), 1024.0f, 1024.0f * 1e-3f);
  EXPECT_NEAR(FastPow(9.0f, 0.5f), 3.0f, 3e-3f);
  EXPECT_EQ(FastPow(2.0f, 200.0f), std::numeric_limits<float>::infinity());
  EXPECT_EQ(FastPow(2.0f, -200.0f), 0.0f);
}

TEST(CodegenSharedFunctions, LengthsAndDirectionsOfTheZeroVector) {
  EXPECT_EQ(Length3({0, 0, 0}), 0.0f);
  const Vector3 up = Normalized(Vector3{0, 0, 0});
  EXPECT_EQ(up, (Vector3{0, 0, 1}));
  const TPackedFloat3 zeros = SplatPacked3({0, 0, 0});
  const TPackedFloat3 ups = Normalized(zeros);
  const TPackedFloat3 expected = SplatPacked3({0, 0, 1});
  for (int g = 0; g < 3; ++g) {
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(Lane(TFloat4{ups.G[g]}, j), Lane(TFloat4{expected.G[g]}, j));
    }
  }
  // The 4-wide direction adds +0 to each component: -0 becomes +0.
  const TPackedFloat3 minusX = Normalized(SplatPacked3({-2.0f, -0.0f, 0.0f}));
  EXPECT_TRUE(CodegenSameFloat(Lane(TFloat4{minusX.G[0]}, 1), 0.0f));
  EXPECT_TRUE(CodegenSameFloat(Normalized(Vector3{-2.0f, -0.0f, 0.0f}).y, -0.0f));
}

TEST(CodegenSharedFunctions, CubeRootStartsNearOneHundredthAndHalvesItAtZero) {
  EXPECT_NEAR(FastCbrt(0.0f), 0.0025f, 0.0001f);
  EXPECT_NEAR(Lane(FastCbrt(Splat4(0.0f)), 0), 0.0025f, 0.0001f);
  EXPECT_NEAR(FastCbrt(0.125f), 0.5f, 1e-3f);
  EXPECT_EQ(FastSqrt(0.0f), 0.0f);
  EXPECT_TRUE(std::isnan(FastSqrt(CodegenNaN)));
}

TEST(CodegenSharedFunctions, ConstantsHaveTheirListedBitPatterns) {
  const std::uint32_t turns[] = {0x425CE990u, 0xC325AF2Eu, 0x431388E2u, 0xC1976EB2u,
                                 0xC1913238u, 0x3F800000u, 0xC265256Du, 0x430F3766u,
                                 0xC2CFA9EFu, 0x414880BDu, 0x40ABDC12u};
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(CodegenBits(CodegenTurnCoefficients[i]), turns[i]) << i;
  }
  EXPECT_EQ(CodegenBits(CodegenFractionOffset), 0x44BB8000u);
  EXPECT_EQ(CodegenBits(CodegenCubeRootOffset), 0x38D1B717u);
  EXPECT_EQ(CodegenBits(CodegenInverseTwoPi), 0x3E22F983u);
  EXPECT_EQ(CodegenBits(CodegenAlmostTwo), 0x3FFFFFFFu);
  EXPECT_EQ(CodegenBits(CodegenTwoPi), 0x40C90FDBu);
  const std::uint32_t logs[] = {0x3D343E43u, 0xBED21869u, 0x3FCE8CA6u,
                                0xC061B680u, 0x40A26B6Cu, 0xC032F496u};
  const float logCoefficients[] = {MathKernelLog2C5, MathKernelLog2C4, MathKernelLog2C3,
                                   MathKernelLog2C2, MathKernelLog2C1, MathKernelLog2C0};
  const std::uint32_t exps[] = {0x3AF868BFu, 0x3C129C7Du, 0x3D64CBF4u, 0x3E75E85Cu, 0x3F317283u};
  const float expCoefficients[] = {MathKernelExp2D5, MathKernelExp2D4, MathKernelExp2D3,
                                   MathKernelExp2D2, MathKernelExp2D1};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(CodegenBits(logCoefficients[i]), logs[i]) << i;
  }
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(CodegenBits(expCoefficients[i]), exps[i]) << i;
  }
}

TEST(CodegenSharedFunctions, TurnPolynomialsFollowCosineAndSineOfTheTurn) {
  for (float t : {0.0f, 0.125f, 0.25f, 0.6f, 0.99f}) {
    EXPECT_NEAR(PolyCos(t), std::cos(6.2831853f * t), 0.01f) << t;
    EXPECT_NEAR(PolySin(t), std::sin(6.2831853f * t), 0.01f) << t;
    EXPECT_TRUE(CodegenSameFloat(Lane(PolyCos(Splat4(t)), 2), PolyCos(t)));
    EXPECT_TRUE(CodegenSameFloat(Lane(PolySin(Splat4(t)), 1), PolySin(t)));
  }
  float c, s;
  SinCos(-7.0f, c, s);
  EXPECT_NEAR(c, std::cos(-7.0f), 2e-3f);
  EXPECT_NEAR(s, std::sin(-7.0f), 2e-3f);
}

TEST(CodegenPackedKernels, SumsOfThreeProductsFollowTheLanePosition) {
  // Components whose sums round differently by order: 1, 2^-24 and -1.
  const float e = std::ldexp(1.0f, -24);
  alignas(16) Vector3 four[4] = {{1, e, -1}, {-1, 1, e}, {e, -1, 1}, {1, e, -1}};
  TPackedFloat3 v;
  const float *f = &four[0].x;
  for (int g = 0; g < 3; ++g) {
    v.G[g] = _mm_load_ps(f + 4 * g);
  }
  const TPackedFloat3 ones = SplatPacked3({1, 1, 1});
  const TFloat4 dots = DotPacked3(v, ones);
  for (int j = 0; j < 4; ++j) {
    const Vector3 &a = four[j];
    const float expected = j == 1   ? (a.y + a.z) + a.x
                           : j == 2 ? (a.z + a.x) + a.y
                                    : (a.x + a.y) + a.z;
    EXPECT_TRUE(CodegenSameFloat(Lane(dots, j), expected)) << j;
  }
  const TFloat4 squares = LengthSqPacked3(SplatPacked3({3, 4, 12}));
  EXPECT_EQ(Lane(squares, 3), 169.0f);
  EXPECT_NEAR(Lane(LengthPacked3(SplatPacked3({3, 4, 12})), 2), 13.0f, 1e-5f);
}

TEST(CodegenPackedKernels, DivisionByScalarIsNaNForZeroOrInfiniteDivisors) {
  const TPackedFloat3 v = SplatPacked3({2, 4, 8});
  const TPackedFloat3 q =
      DivPacked3ByScalar(v, {_mm_setr_ps(2.0f, 0.0f, std::numeric_limits<float>::infinity(), 4)});
  TFloat4 x, y, z;
  SplitPacked3(q, x, y, z);
  EXPECT_NEAR(Lane(x, 0), 1.0f, 1e-6f);
  EXPECT_TRUE(std::isnan(Lane(y, 1)));
  EXPECT_TRUE(std::isnan(Lane(z, 2)));
  EXPECT_NEAR(Lane(z, 3), 2.0f, 1e-6f);

  const TPackedFloat3 c = CrossPacked3(SplatPacked3({1, 0, 0}), SplatPacked3({0, 1, 0}));
  SplitPacked3(c, x, y, z);
  EXPECT_EQ(Lane(z, 1), 1.0f);
  EXPECT_EQ(Lane(x, 1), 0.0f);
  const TPackedFloat3 spread =
      AddScalarPacked3(SplatPacked3({1, 2, 3}), {_mm_setr_ps(10, 20, 30, 40)});
  SplitPacked3(spread, x, y, z);
  EXPECT_EQ(Lane(x, 2), 31.0f);
  EXPECT_EQ(Lane(z, 3), 43.0f);
}

} // namespace
} // namespace Qelvane::Evaluable
