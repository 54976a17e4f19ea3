// The kernels of picture resampling and the fixed-point rules they share. Every kernel exists as
// a scalar form written straight from the integer rules (16.16 positions, channels entering a
// reduction as 2v + 1, 15-bit fractions, the rounding term of EnlargeRow that EnlargeBilinear
// lacks) and as an SSE2 form filtering four channels in 16-bit lanes; both give the same bytes,
// so screenshots are the same in every build. The scalar form is the reference of the tests and
// serves reductions of 126:1 or more, where 16-bit sums would overflow (it sums in 64 bits).
#pragma once

#include "core3d/images/Image.h"

#include <algorithm>
#include <cstdint>

namespace Qelvane::ImageResampling {

// One source pixel in 16.16 fixed point.
inline constexpr std::uint64_t kFixedOne = 65536;
// Positions start in the middle of the first pixel.
inline constexpr std::uint64_t kFixedHalf = 32768;
// The largest reduction step whose sums fit 16-bit lanes: an output pixel then gathers at most
// 128 source values of at most 511 (126 whole pixels and the two shared at its edges).
inline constexpr std::uint64_t kLargestSixteenBitStep = 126 * kFixedOne;

// Step of a reduction from `from` to `to` < `from` pixels: source pixels per output pixel.
constexpr std::uint64_t ShrinkStep(std::uint64_t from, std::uint64_t to) {
  return (from * kFixedOne + to / 2) / to;
}
// Output pixels per source pixel of that reduction, in 16 bits (65535 at most).
constexpr std::uint32_t ShrinkInverse(std::uint64_t from, std::uint64_t to) {
  return std::uint32_t(std::min<std::uint64_t>((to * kFixedOne + from / 2) / from, 65535));
}
// Step of an enlargement from `from` to `to` > `from` pixels.
constexpr std::uint64_t EnlargeStep(std::uint64_t from, std::uint64_t to) {
  return from * kFixedOne / to;
}

// A kernel set: each operation on A8R8G8B8 pixels.
struct TKernels {
  // Reduces a row of `from` pixels to `to` < `from` pixels (box filter with fractional coverage).
  void (*ShrinkRow)(const std::uint32_t *source, std::uint32_t from, std::uint32_t *destination,
                    std::uint32_t to);
  // The same for four rows of the same length at once.
  void (*ShrinkFourRows)(const std::uint32_t *const *sources, std::uint32_t from,
                         std::uint32_t *const *destinations, std::uint32_t to);
  // Enlarges a row of `from` pixels to `to` > `from` pixels by linear interpolation with the step.
  void (*EnlargeRow)(const std::uint32_t *source, std::uint32_t from, std::uint32_t *destination,
                     std::uint32_t to, std::uint64_t step);
  // Fills the destination, larger on both sides, by bilinear interpolation with the steps.
  void (*EnlargeBilinear)(const TImage32 &source, TImage32 &destination, std::uint64_t stepX,
                          std::uint64_t stepY);
  // Destination pixel (y, x) = source pixel (x, y); the destination is height x width.
  void (*TransposeImage)(const TImage32 &source, TImage32 &destination);
};

// The reference kernels.
const TKernels &ScalarKernels();
// The SSE2 kernels (the scalar ones where the processor has no SSE2).
const TKernels &Sse2Kernels();

// Fills the destination, of the target size already, with the resampled source through the
// kernels. A target with a zero side stays empty; a source with a zero side gives zeros.
void Resample(TImage32 &destination, const TImage32 &source, const TKernels &kernels);

} // namespace Qelvane::ImageResampling
