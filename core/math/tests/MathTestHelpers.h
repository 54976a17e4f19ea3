// Shared assertions of the math tests: element-wise closeness of vectors and matrices, and float
// bit patterns.
#pragma once

#include "core/math/Box.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>

namespace Qelvane::Testing {

inline std::uint32_t Bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}
inline float FromBits(std::uint32_t u) {
  return std::bit_cast<float>(u);
}

// The box (x0, y0, z0)–(x1, y1, z1) with w = 1.
inline Box MakeTestBox(float x0, float y0, float z0, float x1, float y1, float z1) {
  return {{x0, y0, z0, 1.0f}, {x1, y1, z1, 1.0f}};
}

inline void ExpectNear(const Vector4 &a, const Vector4 &b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
  EXPECT_NEAR(a.w, b.w, tolerance);
}

inline void ExpectNear(const Vector3 &a, const Vector3 &b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

template <int C, int R>
void ExpectNear(const QelMatrix<float, C, R> &a, const QelMatrix<float, C, R> &b, float tolerance) {
  for (int i = 0; i < R; ++i) {
    for (int j = 0; j < C; ++j) {
      EXPECT_NEAR(a.m[i][j], b.m[i][j], tolerance) << "element " << i << "," << j;
    }
  }
}

} // namespace Qelvane::Testing
