#include "core/math/CompactEncodings.h"
#include "core/math/PackedNormal.h"
#include "core/math/PackedQuaternion.h"
#include "core/math/tests/MathTestHelpers.h"
#include "core/runtime/Crc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace Qelvane {
namespace {

using Testing::ExpectNear;

std::uint32_t Axis(std::uint32_t packed) {
  return (packed >> 1) & 3;
}
std::uint32_t FirstField(std::uint32_t packed) {
  return packed >> 18;
}
std::uint32_t SecondField(std::uint32_t packed) {
  return (packed >> 4) & 0x3FFF;
}

TEST(PackedNormal, AxisSignAndFields) {
  const std::uint32_t up = PackNormal({0, 0, 1, 0});
  EXPECT_EQ(Axis(up), 2u);
  EXPECT_EQ(up & 1, 1u);
  EXPECT_EQ(up & 8, 0u);
  EXPECT_EQ(FirstField(up), 8191u);
  EXPECT_EQ(SecondField(up), 8191u);

  const std::uint32_t left = PackNormal({-1, 0, 0, 0});
  EXPECT_EQ(Axis(left), 0u);
  EXPECT_EQ(left & 1, 0u);
  ExpectNear(UnpackNormal(left), {-1, 0, 0, 0}, 1e-4f);

  // y major; the first field is z, the second x: (0.5/0.8 + 1)·8191.45 + 0.5 → 13310.
  const std::uint32_t tilted = PackNormal({0.6f, 0.8f, 0, 0});
  EXPECT_EQ(Axis(tilted), 1u);
  EXPECT_EQ(FirstField(tilted), 8191u);
  EXPECT_EQ(SecondField(tilted), std::uint32_t((0.6f / 0.8f + 1.0f) * 8191.45f + 0.5f));
  // Ties go to the earlier axis.
  EXPECT_EQ(Axis(PackNormal({0.70710677f, 0.70710677f, 0, 0})), 0u);
}

TEST(PackedNormal, RoundTripsWithinTheQuantisationStep) {
  const Vector4 samples[] = {{0.48f, -0.6f, 0.64f, 0}, {-0.8f, 0.36f, 0.48f, 0}, {0, -1, 0, 0}};
  for (const Vector4 &n : samples) {
    const std::uint32_t p = PackNormal(n);
    ExpectNear(UnpackNormalUnit(p), n, 3e-4f);
    const Vector3 f = UnpackNormalToFloatsNormalised(p);
    ExpectNear(f, {n.x, n.y, n.z}, 3e-4f);
  }
  const std::uint32_t three[3] = {PackNormal(samples[0]), PackNormal(samples[1]), PackNormal(samples[2])};
  Vector4 out[3];
  UnpackNormals3(three, out);
  ExpectNear(out[1], samples[1], 3e-4f);
}

TEST(PackedQuaternion, IdentityAndRoundTrip) {
  const PackedQuaternion id = PackQuaternion({1, 0, 0, 0});
  const std::uint64_t n = (std::uint64_t(id.words[0]) << 48) | (std::uint64_t(id.words[1]) << 32) |
                          (std::uint64_t(id.words[2]) << 16) | id.words[3];
  EXPECT_EQ((n >> 43) & 0x1FFFFF, 1048576u);
  EXPECT_EQ((n >> 22) & 0x1FFFFF, 1048576u);
  EXPECT_EQ((n >> 1) & 0x1FFFFF, 1048576u);
  EXPECT_EQ(n & 1, 0u);
  EXPECT_NEAR(UnpackQuaternion(id).x, 1.0f, 1e-3f);

  const Quaternion q{-0.5f, 0.5f, -0.5f, 0.5f};
  ExpectNear(UnpackQuaternion(PackQuaternion(q)), q, 1e-3f);
  // A component just above 1 saturates its own field instead of spilling into the next one.
  const PackedQuaternion over = PackQuaternion({0, 1.0001f, 0, 0});
  EXPECT_EQ(over.words[0] >> 11, 0x1Fu);
  ExpectNear(UnpackQuaternion(over), {0, 1, 0, 0}, 2e-3f);
}

TEST(CompactEncodings, Snorm16SaturatesAndTruncates) {
  const Snorm16x4 p = PackSnorm16x4({1.0f, -1.0f, 0.99999f, -2e9f});
  EXPECT_EQ(p.x, 32767);
  EXPECT_EQ(p.y, -32768);
  EXPECT_EQ(p.z, 32767);
  EXPECT_EQ(p.w, -32768);
  EXPECT_EQ(PackSnorm16x4({0.5f, -0.00002f, 3e9f, 0}).z, 32767);
  EXPECT_EQ(PackSnorm16x4({0.5f, -0.00002f, 0, 0}).y, 0);
  // The stored scale is the literal 3.05180438e-05, a little under 1/32767.
  const float scale = 3.05180438e-05f;
  ExpectNear(UnpackSnorm16x4({32767, -32767, 0, 16384}),
             {32767 * scale, -32767 * scale, 0, 16384 * scale}, 0);
}

TEST(CompactEncodings, QuantizeInBoxKeepsItsOffset) {
  const Snorm16x4 q = QuantizeInBox({0, 5, 10, 1}, {0, 0, 0, 0}, {10, 10, 10, 2});
  EXPECT_EQ(q.x, -16384);  // nearest(−0.5·32767) = −16383.5 → ties to even
  EXPECT_EQ(q.y, 16384);   // nearest(0.5·32767)
  EXPECT_EQ(q.z, 32767);   // 1.5·32767 saturates
  EXPECT_EQ(q.w, 16384);
}

TEST(CompactEncodings, HalfMatricesRoundTripAndFit) {
  const Matrix3x4 m{{{1, -2, 0.5f, 100}, {0, 0.25f, 3, -7}, {65504, 1, 2, 3}}};
  EXPECT_TRUE(FitsHalfMatrix3x4(m));
  HalfMatrix h[2];
  const Matrix3x4 twice[2] = {m, m};
  Matrix3x4ToHalfMatrix(twice, h, 2);
  Matrix3x4 back[2];
  HalfMatrixToMatrix3x4(h, back, 2);
  EXPECT_EQ(back[1], m);
  Matrix3x4 big = m;
  big.m[2][3] = 65600;
  EXPECT_FALSE(FitsHalfMatrix3x4(big));
}

TEST(CompactEncodings, DirectionToSquareFoldsTheLowerHemisphere) {
  const Vector2 up = DirectionToSquare({0, 0, 1, 0});
  EXPECT_EQ(up.x, 2.0f);
  EXPECT_EQ(up.y, 2.0f);
  const Vector2 side = DirectionToSquare({1, 0, 0, 0});
  EXPECT_EQ(side.x, 2.5f);
  EXPECT_EQ(side.y, 2.0f);
  const Vector2 down = DirectionToSquare({0, -1, -1, 0});
  EXPECT_EQ(down.x, 2.0f - 0.75f);
  EXPECT_EQ(down.y, 2.0f);
}

TEST(CompactEncodings, MatrixKeyIsTheCrcOfTheRoundedElements) {
  Matrix4x4 m = kIdentityMatrix<float, 4>;
  m.m[3][0] = 2.5f;
  m.m[0][1] = -0.25f;
  const std::int32_t rounded[16] = {10, -3, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 5, 0, 0, 2};
  char expected[24];
  std::snprintf(expected, sizeof(expected), "%d", std::int32_t(Crc32(rounded, sizeof(rounded))));
  EXPECT_EQ(std::string(MatrixKey(m, 10, 2).c_str()), expected);
}

} // namespace
} // namespace Qelvane
