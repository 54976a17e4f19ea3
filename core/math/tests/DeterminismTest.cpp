// Stored bit patterns of the operations the simulation relies on. The same patterns must come out
// of every build type (dev -O1, release -O2, sanitizers) and every x86-64 processor: a difference
// means an optimisation, a contraction into fused multiply-add or a processor estimate crept in.
#include "core/math/MatrixBuilders.h"
#include "core/math/MatrixInverse.h"
#include "core/math/Quaternion.h"
#include "core/math/Trigonometry.h"
#include "core/math/ValueNoise.h"
#include "core/math/VectorOperations.h"

#include "core/math/tests/MathTestHelpers.h"

namespace Qelvane {
namespace {

using Testing::Bits;
using Testing::FromBits;

struct Triple {
  std::uint32_t a, b, c;
};

TEST(DeterminismTest, SinCosApproxBitPatterns) {
  // Input, cosine, sine.
  const Triple table[] = {
      {0xC0490FDBu, 0xBF7FFFFFu, 0x80000000u}, {0xC0200000u, 0xBF4D2922u, 0xBF191E2Eu},
      {0xBFF33333u, 0xBEA616D7u, 0xBF7227F5u}, {0xBF800000u, 0x3F0A927Bu, 0xBF574090u},
      {0xBF000000u, 0x3F60B276u, 0xBEF5555Bu}, {0xBDCCCCCDu, 0x3F7EB89Du, 0xBDCC73FAu},
      {0xBA83126Fu, 0x3F7FFFF8u, 0xBA83126Du}, {0x00000000u, 0x3F800000u, 0x00000000u},
      {0x3A83126Fu, 0x3F7FFFF8u, 0x3A83126Du}, {0x3DCCCCCDu, 0x3F7EB89Du, 0x3DCC73FAu},
      {0x3F000000u, 0x3F60B276u, 0x3EF5555Bu}, {0x3F800000u, 0x3F0A927Bu, 0x3F574090u},
      {0x3FC90FDBu, 0x3988221Cu, 0x3F7FFFFDu}, {0x400CCCCDu, 0xBF16FB6Du, 0x3F4EBCBDu},
      {0x40400000u, 0xBF7D67AFu, 0x3E1161B1u}, {0x40490FDBu, 0xBF7FFFFFu, 0x00000000u},
  };
  for (const Triple &t : table) {
    const Vector4 cs = SinCosApprox(FromBits(t.a));
    EXPECT_EQ(Bits(cs.x), t.b) << FromBits(t.a);
    EXPECT_EQ(Bits(cs.y), t.c) << FromBits(t.a);
  }
}

TEST(DeterminismTest, FastRotationBitPatterns) {
  // Angle, m00 (cosine), m01 (sine) after the reduction.
  const Triple table[] = {
      {0xC2200000u, 0xBF2AFE62u, 0xBF3E8494u},
      {0xC0F00000u, 0x3EB21036u, 0xBF7004ECu},
      {0x3E99999Au, 0x3F749253u, 0x3E97455Eu},
      {0x41440000u, 0x3F734D35u, 0xBE9F4093u},
  };
  for (const Triple &t : table) {
    const Matrix4x4 m = MakeRotationZFast(FromBits(t.a));
    EXPECT_EQ(Bits(m.m[0][0]), t.b) << FromBits(t.a);
    EXPECT_EQ(Bits(m.m[0][1]), t.c) << FromBits(t.a);
  }
}

TEST(DeterminismTest, EstimateBasedResultsAreTheSameEverywhere) {
  const Vector4 inputs[] = {{3, 1, 2, 0}, {0.001f, -5, 7, 1}, {1e-3f, 2e-3f, -3e-3f, 0}};
  const Triple normalised[] = {{0x3F4D41B2u, 0x3E88D677u, 0x3F08D677u},
                               {0x38F3C9FAu, 0xBF14CC06u, 0x3F5050D5u},
                               {0x3E88D676u, 0x3F08D676u, 0xBF4D41B1u}};
  for (int i = 0; i < 3; ++i) {
    const Vector4 n = Normalise(inputs[i]);
    EXPECT_EQ(Bits(n.x), normalised[i].a) << i;
    EXPECT_EQ(Bits(n.y), normalised[i].b) << i;
    EXPECT_EQ(Bits(n.z), normalised[i].c) << i;
  }

  const Quaternion q = QuaternionNlerp(kIdentityQuaternion,
                                       QuaternionFromAxisAngle(Vector3{0, 0.6f, 0.8f}, 1.0f), 0.3f);
  EXPECT_EQ(Bits(q.x), 0x3F7D312Eu);
  EXPECT_EQ(Bits(q.y), 0x00000000u);
  EXPECT_EQ(Bits(q.z), 0x3DB5760Fu);
  EXPECT_EQ(Bits(q.w), 0x3DF1F2BEu);

  // Gauss–Jordan inverts its pivots with the software estimate refined once.
  const Matrix4x4 general{{{2, 1, 0, 0.5f}, {0, 3, 1, 0}, {1, 0, 4, 1}, {0.5f, 2, 0, 5}}};
  const std::uint32_t inverse[4][4] = {{0x3EFEF8CDu, 0xBE039930u, 0x3D039930u, 0xBD664C14u},
                                       {0x3D140C56u, 0x3EA062B3u, 0xBDA062B3u, 0x3C4565C8u},
                                       {0xBDDE1282u, 0x3D76BF3Au, 0x3E70940Du, 0xBD140C56u},
                                       {0xBD839930u, 0xBDE64C14u, 0x3CE64C14u, 0x3E4D9F5Bu}};
  const Matrix4x4 r = InvertMatrixPlain(general);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(Bits(r.m[i][j]), inverse[i][j]) << i << "," << j;
    }
  }
}

TEST(DeterminismTest, ValueNoiseValues) {
  EXPECT_EQ(ValueNoise2D(12.3f, -4.56f, 4), 114);
  EXPECT_EQ(ValueNoise2D(-100.25f, 7.75f, 6), 149);
  EXPECT_EQ(ValueNoise2D(0.5f, 0.5f, 3), 114);
}

} // namespace
} // namespace Qelvane
