// A 2D value-gradient noise in fixed point for procedural textures, scenery placement and effects.
// It uses integer arithmetic only (products wrap at 32 bits), so every processor gives the same
// values. Coordinates carry 8 fractional bits; each octave doubles the frequency and halves the
// weight.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane {

// Noise at (x, y) over n octaves; 0 when n = 0. Coordinates are truncated to 1/256 steps.
int ValueNoise2D(float x, float y, int octaves);
// ValueNoise2D scaled by a float just under 1/255.
float ValueNoise2DUnit(float x, float y, int octaves);
// Four points at once: lane i is the point (xs lane i, ys lane i). Coordinates are rounded to the
// nearest 1/256 step and the octave sum is shifted logically, without the absolute value.
Unsigned4 ValueNoise2D4(const Vector4 &xs, const Vector4 &ys, int octaves);
// ValueNoise2D4 lanes as floats times 1/255.
Vector4 ValueNoise2D4Unit(const Vector4 &xs, const Vector4 &ys, int octaves);
// The wrapped 32-bit octave sum at fixed-point coordinates (X, Y) with 8 fractional bits, before
// the final shift by n + 17; both noise forms are built on it.
std::int32_t ValueNoise2DSum(std::int32_t x, std::int32_t y, int octaves);

} // namespace Qelvane
