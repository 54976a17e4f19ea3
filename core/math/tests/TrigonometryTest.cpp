#include "core/math/Trigonometry.h"

#include "core/math/tests/MathTestHelpers.h"

#include <cmath>

namespace Qelvane {
namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(TrigonometryTest, SinCosApproxStaysWithinToleranceOverHalfATurnEachWay) {
  double worst = 0.0;
  for (int i = -20000; i <= 20000; ++i) {
    const float x = static_cast<float>(kPi * i / 20000.0);
    const Vector4 cs = SinCosApprox(x);
    worst = std::max(worst, std::fabs(cs.x - std::cos(double(x))));
    worst = std::max(worst, std::fabs(cs.y - std::sin(double(x))));
    ASSERT_EQ(cs.z, 0.0f);
    ASSERT_EQ(cs.w, 0.0f);
  }
  EXPECT_LE(worst, 1.5e-3);
}

TEST(TrigonometryTest, SinCosReducedWrapsAnyAngle) {
  for (double x = -40.0; x <= 40.0; x += 0.0137) {
    const Vector4 cs = SinCosReduced(static_cast<float>(x));
    ASSERT_NEAR(cs.x, std::cos(x), 2e-3) << x;
    ASSERT_NEAR(cs.y, std::sin(x), 2e-3) << x;
  }
}

TEST(TrigonometryTest, SinCos4MatchesTheLibraryAfterWrapping) {
  for (double x = -30.0; x <= 30.0; x += 0.0731) {
    const Vector4 v{float(x), float(-x), float(x * 0.5), float(x + 1.0)};
    Vector4 s, c;
    SinCos4(v, s, c);
    const float lanes[4] = {v.x, v.y, v.z, v.w};
    const float sines[4] = {s.x, s.y, s.z, s.w};
    const float cosines[4] = {c.x, c.y, c.z, c.w};
    for (int k = 0; k < 4; ++k) {
      ASSERT_NEAR(sines[k], std::sin(double(lanes[k])), 2e-5) << lanes[k];
      ASSERT_NEAR(cosines[k], std::cos(double(lanes[k])), 2e-5) << lanes[k];
    }
    EXPECT_EQ(Sin4(v), s);
    EXPECT_EQ(Cos4(v), c);
  }
}

TEST(TrigonometryTest, WrapAngleKeepsTheResultInMinusPiToPi) {
  struct Case {
    float in, out;
  } cases[] = {{0.0f, 0.0f},
               {1.0f, 1.0f},
               {-3.0f, -3.0f},
               {4.0f, 4.0f - 6.2831855f},
               {-4.0f, -4.0f + 6.2831855f},
               {7.0f, 7.0f - 6.2831855f},
               {3.1415927f, 3.1415927f - 6.2831855f}};
  for (const Case &c : cases) {
    EXPECT_NEAR(WrapAngle(c.in), c.out, 1e-6f) << c.in;
  }
  for (float x = -100.0f; x < 100.0f; x += 0.77f) {
    const float w = WrapAngle(x);
    ASSERT_GE(w, -3.1415927f);
    ASSERT_LT(w, 3.1415927f);
    ASSERT_NEAR(std::sin(double(w)), std::sin(double(x)), 1e-4);
  }
  Testing::ExpectNear(WrapAngle4({0.5f, 4.0f, -4.0f, 13.0f}),
                      {0.5f, 4.0f - 6.2831855f, 6.2831855f - 4.0f, 13.0f - 2 * 6.2831855f}, 1e-5f);
}

TEST(TrigonometryTest, UnwrapAngleNear4MovesByTurnsAndClamps) {
  const float pi = 3.14159274f;
  const Vector4 a{0.0f, 1.0f, -2.0f, 3.0f};
  const Vector4 b{a.x + 2 * pi + 0.25f, a.y - 4 * pi - 0.25f, a.z + pi - 0.0001f,
                  a.w - pi + 0.0001f};
  const Vector4 r = UnwrapAngleNear4(a, b);
  EXPECT_NEAR(r.x, a.x + 0.25f, 1e-5f);
  EXPECT_NEAR(r.y, a.y - 0.25f, 1e-5f);
  EXPECT_EQ(r.z, a.z + (pi - 0.001f));
  EXPECT_EQ(r.w, a.w - (pi - 0.001f));
}

} // namespace
} // namespace Qelvane

namespace Qelvane {
namespace {

// The nested polynomials step by step with the written constants, as a reference.
void NestedSinCosReference(float x, float &cosine, float &sine) {
  float t = x * 0.15915494f;
  t = t - static_cast<float>(static_cast<std::int32_t>(t));
  t = t - static_cast<float>(static_cast<std::int32_t>(t * 1.99999988f));
  const float a = t * 6.2831855f;
  const float b = a * a;
  const float c = ((-0.0009813046f * b + 0.03946809f) * b - 0.49658883f) * b + 1.0f;
  const float s = (((-0.00014913824f * b + 0.008038192f) * b - 0.16612753f) * b + 1.0f) * a;
  const float k = (3.0f - (s * s + c * c)) * 0.5f;
  cosine = k * c;
  sine = k * s;
}

TEST(TrigonometryTest, SinCosOfOneAndOfFourFollowTheNestedPolynomialsBitForBit) {
  double worst = 0.0;
  for (double x = -50.0; x <= 50.0; x += 0.0173) {
    const float lanes[4] = {float(x), float(-x), float(x * 0.25), float(x + 0.5)};
    alignas(16) float cosines[4], sines[4];
    __m128 c4, s4;
    SinCosOfFour(_mm_loadu_ps(lanes), c4, s4);
    _mm_store_ps(cosines, c4);
    _mm_store_ps(sines, s4);
    for (int i = 0; i < 4; ++i) {
      float c, s, rc, rs;
      SinCosOfOne(lanes[i], c, s);
      NestedSinCosReference(lanes[i], rc, rs);
      ASSERT_EQ(Testing::Bits(c), Testing::Bits(rc)) << lanes[i];
      ASSERT_EQ(Testing::Bits(s), Testing::Bits(rs)) << lanes[i];
      ASSERT_EQ(Testing::Bits(cosines[i]), Testing::Bits(c)) << lanes[i];
      ASSERT_EQ(Testing::Bits(sines[i]), Testing::Bits(s)) << lanes[i];
      worst = std::max(worst, std::fabs(c - std::cos(double(lanes[i]))));
      worst = std::max(worst, std::fabs(s - std::sin(double(lanes[i]))));
    }
  }
  EXPECT_LE(worst, 2e-3);
  // A quarter turn and no turn give 1 within the polynomial's error.
  float c, s;
  SinCosOfOne(1.5707964f, c, s);
  EXPECT_NEAR(s, 1.0f, 1e-3f);
  SinCosOfOne(0.0f, c, s);
  EXPECT_NEAR(c, 1.0f, 1e-3f);
  EXPECT_EQ(s, 0.0f);
  // The reduced forms skip the reduction: π stays π.
  __m128 c4, s4;
  SinCosOfFourReduced(_mm_set1_ps(3.14159274f), c4, s4);
  SinCosOfOneReduced(3.14159274f, c, s);
  EXPECT_EQ(Testing::Bits(_mm_cvtss_f32(c4)), Testing::Bits(c));
  EXPECT_NEAR(c, -1.0f, 1e-3f);
}

} // namespace
} // namespace Qelvane
