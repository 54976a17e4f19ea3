// Colours of the presentation code: 32-bit colours of four bytes, floating colours of four floats
// in [0, 1] in the same order, and the conversions between the RGB, HSL and HSV colour models
// (hue in degrees, the other channels in [0, 1]) that the interface and the effects use.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane {

// Blue, green, red, alpha in memory.
struct ColorBGRA {
  std::uint8_t b, g, r, a;
  bool operator==(const ColorBGRA &) const = default;
};

// Red, green, blue, alpha in memory.
struct ColorRGBA {
  std::uint8_t r, g, b, a;
  bool operator==(const ColorRGBA &) const = default;
};

// One step into [0, 1]: t + 1 below 0, t − 1 above 1.
float WrapHue(float t);
// The HSL channel helper for a hue fraction t between the levels p and q.
float HueToChannel(float p, float q, float t);
// (h, s, l) to (r, g, b).
Vector3 HslToRgb(const Vector3 &hsl);
// (r, g, b) to (h, s, l); h = 0 for greys.
Vector3 RgbToHsl(const Vector3 &rgb);
// (r, g, b) to (h, s, v); h = 0 for greys, s = 0 for black.
Vector3 RgbToHsv(const Vector3 &rgb);
// (h, s, v) to (r, g, b); the sector is the hue's integer part of h/60 modulo 6, and a negative
// sector (h ≤ −60) gives pure red.
Vector3 HsvToRgb(const Vector3 &hsv);
// Four bytes in memory order to four floats in [0, 1].
Vector4 BytesToColor4(const std::uint8_t bytes[4]);
// Per byte channel a + (b − a)·k/128 with k = (t + 1)/2, so t = 0 gives a and t = 255 gives b.
std::uint32_t LerpColor32(std::uint32_t a, std::uint32_t b, int t);

} // namespace Qelvane
