// The resampling kernels in SSE2: a pixel's four channels in four 16-bit lanes, two pixels (or two
// rows) to a register, with the same integer rules as the scalar kernels, so the bytes agree:
// unsigned high products (pmulhuw) for the reductions, signed ones (pmulhw, rounding down) for
// the interpolations, and saturating packs for the clamps.
#include "core3d/images/ResampleScratch.h"
#include "core3d/images/ResamplingKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>

namespace Qelvane::ImageResampling {

#if defined(__SSE2__)

namespace Sse2 {

// Bytes of a widened pixel: four 16-bit lanes.
constexpr std::size_t kWidePixelBytes = 8;
// Side of the square tiles of the transposition, in pixels: a tile's rows and columns both stay
// in the first-level cache.
constexpr std::uint32_t kTileSide = 64;
// Side of the blocks moved with four loads and four stores.
constexpr std::uint32_t kBlockSide = 4;

// One pixel's channels in the low four lanes.
__m128i WidenPixel(std::uint32_t pixel) {
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(pixel)), _mm_setzero_si128());
}

// Channels entering a reduction: 2v + 1.
__m128i ReductionValues(__m128i wide) {
  return _mm_or_si128(_mm_add_epi16(wide, wide), _mm_set1_epi16(1));
}

// Reduces 1 or 4 rows (kRows) with 16-bit sums: rows 0 and 1 share a register, rows 2 and 3 the
// other.
template <int kRows>
void ShrinkRows(const std::uint32_t *const *sources, std::uint32_t from,
                std::uint32_t *const *destinations, std::uint32_t to) {
  const std::uint32_t step = std::uint32_t(ShrinkStep(from, to));
  const __m128i inverse = _mm_set1_epi16(short(ShrinkInverse(from, to)));
  __m128i sums01 = _mm_setzero_si128();
  __m128i sums23 = _mm_setzero_si128();
  std::uint32_t position = 0;
  std::uint32_t s = 0;
  for (std::uint32_t written = 0; written < to;) {
    __m128i values01;
    __m128i values23 = _mm_setzero_si128();
    if constexpr (kRows == 4) {
      values01 =
          ReductionValues(_mm_unpacklo_epi64(WidenPixel(sources[0][s]), WidenPixel(sources[1][s])));
      values23 =
          ReductionValues(_mm_unpacklo_epi64(WidenPixel(sources[2][s]), WidenPixel(sources[3][s])));
    } else {
      values01 = ReductionValues(WidenPixel(sources[0][s]));
    }
    position += std::uint32_t(kFixedOne);
    if (position < step) {
      sums01 = _mm_add_epi16(sums01, values01);
      if constexpr (kRows == 4) {
        sums23 = _mm_add_epi16(sums23, values23);
      }
    } else {
      position -= step;
      // position < 65536 here: it fits a lane.
      const __m128i share = _mm_set1_epi16(short(position));
      const __m128i part01 = _mm_mulhi_epu16(values01, share);
      const __m128i out01 = _mm_srli_epi16(
          _mm_mulhi_epu16(_mm_sub_epi16(_mm_add_epi16(sums01, values01), part01), inverse), 1);
      sums01 = part01;
      __m128i out23 = _mm_setzero_si128();
      if constexpr (kRows == 4) {
        const __m128i part23 = _mm_mulhi_epu16(values23, share);
        out23 = _mm_srli_epi16(
            _mm_mulhi_epu16(_mm_sub_epi16(_mm_add_epi16(sums23, values23), part23), inverse), 1);
        sums23 = part23;
      }
      const __m128i packed = _mm_packus_epi16(out01, out23);
      destinations[0][written] = std::uint32_t(_mm_cvtsi128_si32(packed));
      if constexpr (kRows == 4) {
        destinations[1][written] = std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(packed, 4)));
        destinations[2][written] = std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(packed, 8)));
        destinations[3][written] = std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(packed, 12)));
      }
      ++written;
    }
    if (s + 1 < from) {
      ++s;
    }
  }
}

void ShrinkRow(const std::uint32_t *source, std::uint32_t from, std::uint32_t *destination,
               std::uint32_t to) {
  if (ShrinkStep(from, to) > kLargestSixteenBitStep) {
    ScalarKernels().ShrinkRow(source, from, destination, to);
    return;
  }
  ShrinkRows<1>(&source, from, &destination, to);
}

void ShrinkFourRows(const std::uint32_t *const *sources, std::uint32_t from,
                    std::uint32_t *const *destinations, std::uint32_t to) {
  if (ShrinkStep(from, to) > kLargestSixteenBitStep) {
    ScalarKernels().ShrinkFourRows(sources, from, destinations, to);
    return;
  }
  ShrinkRows<4>(sources, from, destinations, to);
}

// Widens `count` pixels into lanes, two pixels a register.
void WidenRow(const std::uint32_t *pixels, std::uint32_t count, std::uint8_t *wide) {
  const __m128i zero = _mm_setzero_si128();
  std::uint32_t x = 0;
  for (; x + 2 <= count; x += 2) {
    const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(pixels + x));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(wide + x * kWidePixelBytes),
                     _mm_unpacklo_epi8(two, zero));
  }
  if (x < count) {
    _mm_storel_epi64(reinterpret_cast<__m128i *>(wide + x * kWidePixelBytes),
                     WidenPixel(pixels[x]));
  }
}

// The 15-bit fractions of two positions, the first in the low four lanes.
__m128i Fractions(std::uint64_t first, std::uint64_t second) {
  const short a = short((first & 0xFFFF) >> 1);
  const short b = short((second & 0xFFFF) >> 1);
  return _mm_set_epi16(b, b, b, b, a, a, a, a);
}

// Interpolates along a padded widened row: output x lies at position p = 32768 + x * step,
// between wide pixels p >> 16 and p >> 16 + 1; `rounding` is added to twice their difference.
void InterpolateRow(const std::uint8_t *padded, std::uint32_t *destination, std::uint32_t to,
                    std::uint64_t step, short rounding) {
  const __m128i round = _mm_set1_epi16(rounding);
  // Two neighbours of one output in one register: the left pixel low, the right one high.
  auto interpolate = [&](std::uint64_t position) {
    return _mm_loadu_si128(
        reinterpret_cast<const __m128i *>(padded + (position >> 16) * kWidePixelBytes));
  };
  std::uint64_t position = kFixedHalf;
  std::uint32_t x = 0;
  for (; x + 2 <= to; x += 2) {
    const std::uint64_t next = position + step;
    const __m128i pairA = interpolate(position);
    const __m128i pairB = interpolate(next);
    const __m128i left = _mm_unpacklo_epi64(pairA, pairB);
    const __m128i right = _mm_unpackhi_epi64(pairA, pairB);
    const __m128i difference = _mm_sub_epi16(right, left);
    const __m128i scaled = _mm_add_epi16(_mm_add_epi16(difference, difference), round);
    const __m128i result = _mm_add_epi16(left, _mm_mulhi_epi16(scaled, Fractions(position, next)));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(destination + x),
                     _mm_packus_epi16(result, result));
    position = next + step;
  }
  if (x < to) {
    const __m128i pair = interpolate(position);
    const __m128i right = _mm_unpackhi_epi64(pair, pair);
    const __m128i difference = _mm_sub_epi16(right, pair);
    const __m128i scaled = _mm_add_epi16(_mm_add_epi16(difference, difference), round);
    const __m128i result =
        _mm_add_epi16(pair, _mm_mulhi_epi16(scaled, Fractions(position, position)));
    destination[x] = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(result, result)));
  }
}

void EnlargeRow(const std::uint32_t *source, std::uint32_t from, std::uint32_t *destination,
                std::uint32_t to, std::uint64_t step) {
  // The widened row with its first and last pixel repeated at both ends.
  TResampleScratch scratch((std::size_t(from) + 2) * kWidePixelBytes);
  auto *padded = static_cast<std::uint8_t *>(scratch.GetData());
  WidenRow(source, from, padded + kWidePixelBytes);
  std::memcpy(padded, padded + kWidePixelBytes, kWidePixelBytes);
  std::memcpy(padded + (std::size_t(from) + 1) * kWidePixelBytes,
              padded + std::size_t(from) * kWidePixelBytes, kWidePixelBytes);
  InterpolateRow(padded, destination, to, step, 1);
}

void EnlargeBilinear(const TImage32 &source, TImage32 &destination, std::uint64_t stepX,
                     std::uint64_t stepY) {
  const std::uint32_t width = source.GetWidth();
  const std::uint32_t height = source.GetHeight();
  const std::size_t rowBytes = std::size_t(width) * kWidePixelBytes;
  TResampleScratch scratch(3 * rowBytes + 2 * kWidePixelBytes);
  auto *previous = static_cast<std::uint8_t *>(scratch.GetData());
  auto *current = previous + rowBytes;
  auto *blended = current + rowBytes;
  WidenRow(source.GetRow(0), width, previous);
  std::memcpy(current, previous, rowBytes);
  std::uint32_t held = 0;
  std::uint64_t q = kFixedHalf;
  for (std::uint32_t y = 0; y < destination.GetHeight(); ++y) {
    const std::uint32_t row = std::uint32_t(std::min<std::uint64_t>(q >> 16, height - 1));
    if (row != held) {
      std::swap(previous, current);
      WidenRow(source.GetRow(row), width, current);
      held = row;
    }
    const __m128i fraction = _mm_set1_epi16(short((q & 0xFFFF) >> 1));
    std::uint8_t *middle = blended + kWidePixelBytes;
    std::size_t offset = 0;
    for (; offset + 16 <= rowBytes; offset += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(previous + offset));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(current + offset));
      const __m128i difference = _mm_sub_epi16(b, a);
      _mm_storeu_si128(
          reinterpret_cast<__m128i *>(middle + offset),
          _mm_add_epi16(a, _mm_mulhi_epi16(_mm_add_epi16(difference, difference), fraction)));
    }
    if (offset < rowBytes) {
      const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(previous + offset));
      const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(current + offset));
      const __m128i difference = _mm_sub_epi16(b, a);
      _mm_storel_epi64(
          reinterpret_cast<__m128i *>(middle + offset),
          _mm_add_epi16(a, _mm_mulhi_epi16(_mm_add_epi16(difference, difference), fraction)));
    }
    std::memcpy(blended, middle, kWidePixelBytes);
    std::memcpy(middle + rowBytes, middle + rowBytes - kWidePixelBytes, kWidePixelBytes);
    InterpolateRow(blended, destination.GetRow(y), destination.GetWidth(), stepX, 0);
    q += stepY;
  }
}

// Moves the 4 x 4 block at (x, y) of the source to (y, x) of the destination.
void TransposeBlock(const TImage32 &source, TImage32 &destination, std::uint32_t x,
                    std::uint32_t y) {
  auto load = [&](std::uint32_t row) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(source.GetRow(y + row) + x));
  };
  const __m128i r0 = load(0), r1 = load(1), r2 = load(2), r3 = load(3);
  const __m128i t0 = _mm_unpacklo_epi32(r0, r1);
  const __m128i t1 = _mm_unpacklo_epi32(r2, r3);
  const __m128i t2 = _mm_unpackhi_epi32(r0, r1);
  const __m128i t3 = _mm_unpackhi_epi32(r2, r3);
  auto store = [&](std::uint32_t row, __m128i value) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(destination.GetRow(x + row) + y), value);
  };
  store(0, _mm_unpacklo_epi64(t0, t1));
  store(1, _mm_unpackhi_epi64(t0, t1));
  store(2, _mm_unpacklo_epi64(t2, t3));
  store(3, _mm_unpackhi_epi64(t2, t3));
}

void TransposeImage(const TImage32 &source, TImage32 &destination) {
  const std::uint32_t width = source.GetWidth();
  const std::uint32_t height = source.GetHeight();
  const std::uint32_t blockWidth = width - width % kBlockSide;
  const std::uint32_t blockHeight = height - height % kBlockSide;
  for (std::uint32_t tileY = 0; tileY < blockHeight; tileY += kTileSide) {
    for (std::uint32_t tileX = 0; tileX < blockWidth; tileX += kTileSide) {
      const std::uint32_t endY = std::min(tileY + kTileSide, blockHeight);
      const std::uint32_t endX = std::min(tileX + kTileSide, blockWidth);
      for (std::uint32_t y = tileY; y < endY; y += kBlockSide) {
        for (std::uint32_t x = tileX; x < endX; x += kBlockSide) {
          TransposeBlock(source, destination, x, y);
        }
      }
    }
  }
  // The columns right of the last whole block, then the rows below it.
  for (std::uint32_t y = 0; y < blockHeight; ++y) {
    for (std::uint32_t x = blockWidth; x < width; ++x) {
      destination.GetRow(x)[y] = source.GetRow(y)[x];
    }
  }
  for (std::uint32_t y = blockHeight; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      destination.GetRow(x)[y] = source.GetRow(y)[x];
    }
  }
}

} // namespace Sse2

const TKernels &Sse2Kernels() {
  static const TKernels kernels{Sse2::ShrinkRow, Sse2::ShrinkFourRows, Sse2::EnlargeRow,
                                Sse2::EnlargeBilinear, Sse2::TransposeImage};
  return kernels;
}

#else

const TKernels &Sse2Kernels() {
  return ScalarKernels();
}

#endif

} // namespace Qelvane::ImageResampling
