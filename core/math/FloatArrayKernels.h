// Kernels over large arrays of floats and pixels that texture, terrain and effect builders run:
// conversion to bytes, scale and bias, range scans and colour channel swaps. Each handles four
// elements per instruction and the last n mod 4 one by one.
#pragma once

#include <cstdint>

namespace Qelvane {

// Each float truncated toward zero and clamped to [0, 255].
void FloatsToBytes(const float *in, std::uint8_t *out, std::uint32_t n);
// Each a·x + b: groups of four rounded to nearest (ties to even), the last n mod 4 truncated
// toward zero; both clamped to [0, 255].
void FloatsToBytesScaled(const float *in, float a, float b, std::uint8_t *out, std::uint32_t n);
// x = x·a + b in place.
void ScaleBiasFloats(float *values, float a, float b, std::uint32_t n);
// The smallest and the largest value; (+FLT_MAX, −FLT_MAX) for n = 0.
void MinMaxFloats(const float *values, std::uint32_t n, float &min, float &max);
// Bytes 0 and 2 of each 32-bit pixel exchanged (RGBA ↔ BGRA); in and out may be the same.
void SwapRedBlueArray(const std::uint32_t *in, std::uint32_t *out, std::uint32_t n);

} // namespace Qelvane
