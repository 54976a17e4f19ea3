#include "core/math/CompactEncodings.h"

#include "core/runtime/Crc.h"
#include "core/runtime/QelStringHelpers.h"

#include <algorithm>
#include <cmath>

namespace Qelvane {

namespace {

// Saturates in float first, so that values far outside the range keep their sign.
std::int16_t EncodingSaturate16(float x) {
  return std::int16_t(std::clamp(x, -32768.0f, 32767.0f));
}

// The packing scale of the signed 16-bit forms (1.0 lands just past the largest value and
// saturates) and the unpacking scale, a shade under 1/32767 as the shaders use it.
constexpr float kSnorm16Scale = 32768.0f;
constexpr float kSnorm16Unscale = 3.05180438e-05f;
// QuantizeInBox maps the box onto [−0.5, 1.5] and that onto the signed 16-bit range.
constexpr float kQuantizeScale = 32767.0f;

float EncodingSign(float x) {
  return x < 0.0f ? -1.0f : 1.0f;
}

std::int32_t EncodingRoundHalfAway(float x) {
  return std::int32_t(std::round(x));
}

} // namespace

Snorm16x4 PackSnorm16x4(const Vector4 &v) {
  return {EncodingSaturate16(std::trunc(v.x * kSnorm16Scale)),
          EncodingSaturate16(std::trunc(v.y * kSnorm16Scale)),
          EncodingSaturate16(std::trunc(v.z * kSnorm16Scale)),
          EncodingSaturate16(std::trunc(v.w * kSnorm16Scale))};
}

Vector4 UnpackSnorm16x4(const Snorm16x4 &v) {
  return {float(v.x) * kSnorm16Unscale, float(v.y) * kSnorm16Unscale, float(v.z) * kSnorm16Unscale,
          float(v.w) * kSnorm16Unscale};
}

Snorm16x4 QuantizeInBox(const Vector4 &p, const Vector4 &min, const Vector4 &max) {
  std::int16_t out[4];
  for (int i = 0; i < 4; ++i) {
    const float lo = (&min.x)[i], hi = (&max.x)[i];
    const float t = ((&p.x)[i] - lo) / (hi - lo);
    out[i] = EncodingSaturate16(std::nearbyint((t * 2.0f - 0.5f) * kQuantizeScale));
  }
  return {out[0], out[1], out[2], out[3]};
}

Matrix3x4 HalfMatrixToMatrix3x4(const HalfMatrix &h) {
  Matrix3x4 m;
  for (int i = 0; i < 12; ++i) {
    m.m[i / 4][i % 4] = HalfToFloat(h.values[i]);
  }
  return m;
}

void HalfMatrixToMatrix3x4(const HalfMatrix *from, Matrix3x4 *to, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) {
    to[i] = HalfMatrixToMatrix3x4(from[i]);
  }
}

HalfMatrix Matrix3x4ToHalfMatrix(const Matrix3x4 &m) {
  HalfMatrix h;
  for (int row = 0; row < 3; ++row) {
    const Half4 r = FloatToHalf4({m.m[row][0], m.m[row][1], m.m[row][2], m.m[row][3]});
    h.values[4 * row + 0] = r.x;
    h.values[4 * row + 1] = r.y;
    h.values[4 * row + 2] = r.z;
    h.values[4 * row + 3] = r.w;
  }
  return h;
}

void Matrix3x4ToHalfMatrix(const Matrix3x4 *from, HalfMatrix *to, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) {
    to[i] = Matrix3x4ToHalfMatrix(from[i]);
  }
}

bool FitsHalfMatrix3x4(const Matrix3x4 &m) {
  for (int row = 0; row < 3; ++row) {
    for (int j = 0; j < 4; ++j) {
      if (!FitsHalf(m.m[row][j])) {
        return false;
      }
    }
  }
  return true;
}

Vector2 DirectionToSquare(const Vector4 &d) {
  const float ax = std::fabs(d.x), ay = std::fabs(d.y);
  const float m = std::max(std::max(ax, ay), d.z);
  const float f = 1.0f / m;
  float u, v;
  if (f * d.z >= std::max(ax, ay)) {
    u = f * d.x;
    v = f * d.y;
  } else if (ax > ay) {
    u = (2.0f - f * d.z) * EncodingSign(d.x);
    v = f * d.y;
  } else {
    u = (2.0f - f * d.z) * EncodingSign(d.y);
    v = f * d.x;
  }
  return {2.0f + 0.25f * u, 2.0f + 0.25f * v};
}

TQelString<char> MatrixKey(const Matrix4x4 &m, float a, float b) {
  std::int32_t values[16];
  for (int row = 0; row < 4; ++row) {
    const float scale = row < 3 ? a : b;
    for (int j = 0; j < 4; ++j) {
      values[4 * row + j] = EncodingRoundHalfAway(m.m[row][j] * scale);
    }
  }
  return StringFromInt(std::int32_t(Crc32(values, sizeof(values))));
}

} // namespace Qelvane
