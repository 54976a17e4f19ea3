#include "core/math/Color.h"

#include <algorithm>
#include <cmath>

namespace Qelvane {
namespace {

// 1/255 rounded to float.
constexpr float kByteToUnit = 0.003921569f;

struct HueParts {
  float max, min, delta, hue;
};

HueParts Hue(const Vector3 &c) {
  const float max = std::max(std::max(c.x, c.y), c.z);
  const float min = std::min(std::min(c.x, c.y), c.z);
  const float d = max - min;
  float h = 0.0f;
  if (max != min) {
    if (c.x == max) {
      h = 60.0f * (c.y - c.z) / d;
      if (c.y < c.z) {
        h += 360.0f;
      }
    } else if (c.y == max) {
      h = 60.0f * (c.z - c.x) / d + 120.0f;
    } else {
      h = 60.0f * (c.x - c.y) / d + 240.0f;
    }
  }
  return {max, min, d, h};
}

} // namespace

float WrapHue(float t) {
  if (t < 0.0f) {
    return t + 1.0f;
  }
  if (t > 1.0f) {
    return t - 1.0f;
  }
  return t;
}

float HueToChannel(float p, float q, float t) {
  if (t * 6.0f < 1.0f) {
    return p + (q - p) * 6.0f * t;
  }
  if (t < 0.5f) {
    return q;
  }
  if (t * 3.0f < 2.0f) {
    return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
  }
  return p;
}

Vector3 HslToRgb(const Vector3 &hsl) {
  const float s = hsl.y, l = hsl.z;
  if (s == 0.0f) {
    return {l, l, l};
  }
  const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
  const float p = 2.0f * l - q;
  const float h = hsl.x * (1.0f / 360.0f);
  return {HueToChannel(p, q, WrapHue(h + 1.0f / 3.0f)), HueToChannel(p, q, WrapHue(h)),
          HueToChannel(p, q, WrapHue(h - 1.0f / 3.0f))};
}

Vector3 RgbToHsl(const Vector3 &rgb) {
  const HueParts parts = Hue(rgb);
  const float l = (parts.max + parts.min) / 2.0f;
  float s = 0.0f;
  if (l != 0.0f && parts.max != parts.min) {
    s = l <= 0.5f ? parts.delta / (2.0f * l) : parts.delta / (2.0f - 2.0f * l);
  }
  return {parts.hue, s, l};
}

Vector3 RgbToHsv(const Vector3 &rgb) {
  const HueParts parts = Hue(rgb);
  const float s = parts.max == 0.0f ? 0.0f : parts.delta / parts.max;
  return {parts.hue, s, parts.max};
}

Vector3 HsvToRgb(const Vector3 &hsv) {
  const float s = hsv.y, v = hsv.z;
  // The sector is taken in double so that h = 360 lands exactly on sector 6 (that is 0), like
  // h = 0, instead of a hair past it. The remainder of the integer part keeps the sign of h.
  const double c = static_cast<double>(hsv.x) * (1.0 / 60.0);
  const double whole = std::trunc(c);
  const double sector = std::fmod(whole, 6.0);
  const float f = static_cast<float>(c - whole);
  const float p = (1.0f - s) * v;
  const float q = (1.0f - f * s) * v;
  const float t = (1.0f - (1.0f - f) * s) * v;
  if (!(sector >= 0.0)) {
    return {1.0f, 0.0f, 0.0f};
  }
  switch (static_cast<int>(sector)) {
  case 0:
    return {v, t, p};
  case 1:
    return {q, v, p};
  case 2:
    return {p, v, t};
  case 3:
    return {p, q, v};
  case 4:
    return {t, p, v};
  default:
    return {v, p, q};
  }
}

Vector4 BytesToColor4(const std::uint8_t bytes[4]) {
  return {bytes[0] * kByteToUnit, bytes[1] * kByteToUnit, bytes[2] * kByteToUnit,
          bytes[3] * kByteToUnit};
}

std::uint32_t LerpColor32(std::uint32_t a, std::uint32_t b, int t) {
  const int k = (t + 1) / 2;
  std::uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFFu);
    const int cb = static_cast<int>((b >> shift) & 0xFFu);
    const auto step = static_cast<std::int16_t>((cb - ca) * k);
    const int c = std::clamp(ca + (step >> 7), 0, 255);
    result |= static_cast<std::uint32_t>(c) << shift;
  }
  return result;
}

} // namespace Qelvane
