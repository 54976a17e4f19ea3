// The culling, encoding and clipping kernels must give the same bits in every build type (dev,
// release, sanitizers): the checksums below were recorded once and guard against contractions,
// reordered sums or processor estimates creeping in.
#include "core/math/BoxOperations.h"
#include "core/math/CompactEncodings.h"
#include "core/math/FrustumGeometry.h"
#include "core/math/MatrixBuilders.h"
#include "core/math/MatrixProducts.h"
#include "core/math/PackedNormal.h"
#include "core/math/PackedQuaternion.h"
#include "core/math/PlaneSetGeometry.h"
#include "core/math/RayTests.h"
#include "core/runtime/Crc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Qelvane {
namespace {

template <class T> void AppendBytes(std::vector<unsigned char> &bytes, const T &value) {
  const auto *p = reinterpret_cast<const unsigned char *>(&value);
  bytes.insert(bytes.end(), p, p + sizeof(T));
}

TEST(CullingDeterminism, FrustumAndPlaneSetBuildersGiveRecordedBits) {
  std::vector<unsigned char> bytes;
  const float n = 0.5f, f = 700.0f;
  const Matrix4x4 projection{{{1.3f, 0, 0, 0}, {0, 1.7f, 0, 0}, {0, 0, (f + n) / (f - n), 1},
                              {0, 0, -2 * f * n / (f - n), 0}}};
  const Matrix4x4 view = Multiply(MakeRotationFromEuler(0.3f, -1.1f, 0.7f), MakeTranslationMatrix({5, -3, 2}));
  FrustumGeometry frustum{};
  ResetFrustumBoxes(frustum);
  BuildFrustum(frustum, Multiply(view, projection), MakeStandardClipBox());
  SweepFrustum(frustum, {0.3f, -2.0f, 0.1f, 0});
  AppendBytes(bytes, frustum.planes);
  AppendBytes(bytes, frustum.worldBox);

  PlaneSetGeometry cone;
  std::memset(static_cast<void *>(&cone), 0, sizeof(cone));
  PlaneSetFromCone(cone, view, {{-3, -2, 0}, {3, 2, 0}}, 7);
  AppendBytes(bytes, cone.planes);
  AppendBytes(bytes, cone.unionBox);

  PlaneSetGeometry cascade;
  std::memset(static_cast<void *>(&cascade), 0, sizeof(cascade));
  ResetPlaneSet(cascade);
  SetCascade(cascade, 0, MakeScaledRotationZTranslation3x4(0.4f, {0.1f, 0.2f, 0.05f, 0}, {1, 2, 3, 1}),
             MakeStandardClipBox());
  AppendBytes(bytes, cascade.planes[3]);
  AppendBytes(bytes, cascade.corners[0]);

  for (int i = 0; i < 16; ++i) {
    const float a = 0.37f * float(i);
    const Vector4 normal{(float(i) - 7.5f) * 0.1f, 0.3f, float(i % 5 - 2) * 0.2f, 0};
    AppendBytes(bytes, UnpackNormalUnit(PackNormal(normal)));
    AppendBytes(bytes, UnpackQuaternion(PackQuaternion({0.5f, normal.x * 0.5f, normal.y * 0.5f, 0.5f})));
    float t = 0;
    RayObb(MakeScaledRotationZTranslation3x4(a, {2, 1, 3, 0}, {4, 0, 1, 1}), {{-1, -1, -1}, {1, 1, 1}},
           {-10, 0.5f, 1}, {1, 0.05f * float(i), 0}, 0, &t);
    AppendBytes(bytes, t);
  }
  EXPECT_EQ(Crc32(bytes.data(), bytes.size()), 319706385u);
}

} // namespace
} // namespace Qelvane
