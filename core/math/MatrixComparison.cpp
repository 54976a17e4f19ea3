#include "core/math/MatrixComparison.h"

#include "core/math/MatrixProducts.h"
#include "core/math/SimdLanes.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace Qelvane {
namespace {

constexpr float kRowDistance = 1e-4f;

float SumOfSquares(const Matrix4x4 &m) {
  __m128 sum = _mm_setzero_ps();
  for (int i = 0; i < 4; ++i) {
    const __m128 row = Simd::Row(m, i);
    sum = _mm_add_ps(sum, _mm_mul_ps(row, row));
  }
  return Simd::Lane0(Simd::Dot4Splat(sum, _mm_set1_ps(1.0f)));
}

Matrix4x4 Difference(const Matrix4x4 &a, const Matrix4x4 &b) {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i) {
    Simd::SetRow(r, i, _mm_sub_ps(Simd::Row(a, i), Simd::Row(b, i)));
  }
  return r;
}

} // namespace

float FrobeniusNormSquared(const Matrix4x4 &m) {
  return SumOfSquares(m);
}

float DistanceSquared4x4(const Matrix4x4 &a, const Matrix4x4 &b) {
  return SumOfSquares(Difference(a, b));
}

float DistanceSquared3x4(const Matrix3x4 &a, const Matrix3x4 &b) {
  Matrix3x4 d;
  for (int i = 0; i < 3; ++i) {
    Simd::SetRow(d, i, _mm_sub_ps(Simd::Row(a, i), Simd::Row(b, i)));
  }
  return SumOfSquares(TransposeAffine3x4To4x4(d)) - 1.0f;
}

bool IsCloseRelative(float x, const Matrix4x4 &a, const Matrix4x4 &b) {
  float s = 0.0f, d = 0.0f;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const float u = a.m[i][j], v = b.m[i][j];
      s += 0.5f * (u * u + v * v);
      d += (u - v) * (u - v);
    }
  }
  if (s == 0.0f) {
    return true;
  }
  return x * x > d / s;
}

bool IsCloseToIdentity(float x, const Matrix4x4 &m) {
  return IsCloseRelative(x, m, kIdentityMatrix<float, 4>);
}

bool MatricesEqual(const Matrix4x4 &a, const Matrix4x4 &b) {
  for (int i = 0; i < 4; ++i) {
    const __m128 eq = _mm_cmpeq_ps(Simd::Row(a, i), Simd::Row(b, i));
    if (_mm_movemask_ps(eq) != 0xF) {
      return false;
    }
  }
  return true;
}

bool IsEqualWithin(const Matrix4x4 &a, const Matrix4x4 &b) {
  for (int i = 0; i < 4; ++i) {
    const __m128 d = _mm_sub_ps(Simd::Row(a, i), Simd::Row(b, i));
    if (!(std::sqrt(Simd::Lane0(Simd::Dot4Splat(d, d))) < kRowDistance)) {
      return false;
    }
  }
  return true;
}

bool IsAffine(const Matrix4x4 &m) {
  constexpr std::uint32_t kOneBits = 0x3F800000u;
  auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  return bits(m.m[0][3]) == 0 && bits(m.m[1][3]) == 0 && bits(m.m[2][3]) == 0 &&
         bits(m.m[3][3]) == kOneBits;
}

} // namespace Qelvane
