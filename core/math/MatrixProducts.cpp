#include "core/math/MatrixProducts.h"

#include "core/math/SimdLanes.h"

namespace Qelvane {

Matrix4x4 TransposeAffine3x4To4x4(const Matrix3x4 &m) {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i) {
    r.m[i][0] = m.m[0][i];
    r.m[i][1] = m.m[1][i];
    r.m[i][2] = m.m[2][i];
    r.m[i][3] = i == 3 ? 1.0f : 0.0f;
  }
  return r;
}

Matrix3x4 TransposeMatrix4x4To3x4(const Matrix4x4 &m) {
  Matrix3x4 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      r.m[i][j] = m.m[j][i];
    }
  }
  return r;
}

Matrix4x4 Multiply(const Matrix4x4 &a, const Matrix4x4 &b) {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i) {
    Simd::SetRow(r, i, Simd::RowTimes4x4(Simd::Row(a, i), b));
  }
  return r;
}

Matrix4x4 Multiply3x4By4x4(const Matrix3x4 &a, const Matrix4x4 &b) {
  return Multiply(TransposeAffine3x4To4x4(a), b);
}

Matrix4x4 Multiply4x4By3x4(const Matrix4x4 &a, const Matrix3x4 &b) {
  return Multiply(a, TransposeAffine3x4To4x4(b));
}

Matrix3x4 ComposeRows3x4(const RowComposition &c) {
  const __m128 b0 = Simd::Load(c.b[0]), b1 = Simd::Load(c.b[1]), b2 = Simd::Load(c.b[2]);
  const float t[3] = {c.t.x, c.t.y, c.t.z};
  Matrix3x4 r;
  for (int i = 0; i < 3; ++i) {
    const __m128 v = Simd::Load(c.v[i]);
    __m128 row = _mm_mul_ps(Simd::Splat<0>(v), b0);
    row = _mm_add_ps(row, _mm_mul_ps(Simd::Splat<1>(v), b1));
    row = _mm_add_ps(row, _mm_mul_ps(Simd::Splat<2>(v), b2));
    Simd::SetRow(r, i, row);
    r.m[i][3] = t[i];
  }
  return r;
}

Matrix3x4 ScaleRows3x4(const Matrix3x4 &m, const Vector4 &s) {
  const float f[3] = {s.x, s.y, s.z};
  Matrix3x4 r;
  for (int i = 0; i < 3; ++i) {
    Simd::SetRow(r, i, _mm_mul_ps(Simd::Row(m, i), _mm_set1_ps(f[i])));
  }
  return r;
}

Matrix3x4 Transpose3x3Of3x4(const Matrix3x4 &m) {
  Matrix3x4 r;
  for (int i = 0; i < 3; ++i) {
    r.m[i][0] = m.m[0][i];
    r.m[i][1] = m.m[1][i];
    r.m[i][2] = m.m[2][i];
    r.m[i][3] = 0.0f;
  }
  return r;
}

Matrix3x3 Upper3x3(const Matrix4x4 &m) {
  Matrix3x3 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r.m[i][j] = m.m[i][j];
    }
  }
  return r;
}

Matrix3x3 Transpose3x3(const Matrix3x3 &m) {
  Matrix3x3 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r.m[i][j] = m.m[j][i];
    }
  }
  return r;
}

Matrix4x4 MirrorY(const Matrix4x4 &m) {
  Matrix4x4 r = m;
  r.m[0][1] = -r.m[0][1];
  r.m[1][0] = -r.m[1][0];
  r.m[1][2] = -r.m[1][2];
  r.m[2][1] = -r.m[2][1];
  r.m[3][1] = -r.m[3][1];
  return r;
}

Matrix3x4 MirrorY(const Matrix3x4 &m) {
  return TransposeMatrix4x4To3x4(MirrorY(TransposeAffine3x4To4x4(m)));
}

void SpreadRows(const Matrix4x4 &m, Vector4 table[8]) {
  for (int i = 0; i < 4; ++i) {
    table[2 * i] = Simd::Store(Simd::Row(m, i));
  }
}

Matrix4x4 GatherRows(const Vector4 table[8]) {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i) {
    Simd::SetRow(r, i, Simd::Load(table[2 * i]));
  }
  return r;
}

} // namespace Qelvane
