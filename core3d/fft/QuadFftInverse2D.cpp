#include "core3d/fft/QuadFftInverse2D.h"

#include "core3d/fft/FftHeightConversion.h"
#include "core3d/fft/FftScratch.h"
#include "core3d/fft/FftSizeDispatch.h"

#include <xmmintrin.h>

namespace Qelvane {
namespace {

// Smallest sizes: the row pass and the gather take whole blocks of four spectrum rows (n/2 ≥ 8
// so that the column stores take whole runs of eight values) and whole groups of four columns.
constexpr std::uint32_t kSmallestComplexSizeIndex = 2;
constexpr std::uint32_t kSmallestRealSizeIndex = 4;
// Numerator of the scale: a height of norm becomes the largest 16-bit integer.
constexpr float kFullScale = 32767.0f;

// Eight values of one output row as 16-bit integers, one aligned store.
struct TShortRows {
  using Value = std::int16_t;
  static void Store(std::int16_t *at, __m128 lo, __m128 hi, __m128 scale) {
    const __m128i low = FftDetail::ToSaturatedShortLanes(_mm_mul_ps(lo, scale));
    const __m128i high = FftDetail::ToSaturatedShortLanes(_mm_mul_ps(hi, scale));
    _mm_store_si128(reinterpret_cast<__m128i *>(at), _mm_packs_epi32(low, high));
  }
};

// Eight values of one output row as half floats, two 8-byte stores.
struct THalfRows {
  using Value = Half;
  static void Store(Half *at, __m128 lo, __m128 hi, __m128 scale) {
    _mm_storel_epi64(reinterpret_cast<__m128i *>(at),
                     FftDetail::ToHalfLanes(_mm_mul_ps(lo, scale)));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(at + 4),
                     FftDetail::ToHalfLanes(_mm_mul_ps(hi, scale)));
  }
};

template <class R>
void StoreRows(std::uint32_t y, typename R::Value *const rows[4], const float *const lo[4],
               const float *const hi[4], const float *scale) {
  const __m128 factor = _mm_load_ps(scale);
  for (int i = 0; i < 4; ++i) {
    R::Store(rows[i] + y, _mm_load_ps(lo[i]), _mm_load_ps(hi[i]), factor);
  }
}

// Values y to y + 7 of four rows from eight vectors of the column block, vector t holding value
// y + t of row i in lane i.
template <class R>
void StoreEightValues(typename R::Value *const rows[4], std::uint32_t y, __m128 v0, __m128 v1,
                      __m128 v2, __m128 v3, __m128 v4, __m128 v5, __m128 v6, __m128 v7,
                      __m128 scale) {
  _MM_TRANSPOSE4_PS(v0, v1, v2, v3);
  _MM_TRANSPOSE4_PS(v4, v5, v6, v7);
  R::Store(rows[0] + y, v0, v4, scale);
  R::Store(rows[1] + y, v1, v5, scale);
  R::Store(rows[2] + y, v2, v6, scale);
  R::Store(rows[3] + y, v3, v7, scale);
}

// Element x of a block to element 4b + j of the column block: lane i of column element 4b + j is
// lane j of block element 4g + i.
void GatherColumns(TFftQuadComplex *column, const TFftQuadComplex *block) {
  __m128 r0 = _mm_load_ps(block[0].re), r1 = _mm_load_ps(block[1].re);
  __m128 r2 = _mm_load_ps(block[2].re), r3 = _mm_load_ps(block[3].re);
  __m128 i0 = _mm_load_ps(block[0].im), i1 = _mm_load_ps(block[1].im);
  __m128 i2 = _mm_load_ps(block[2].im), i3 = _mm_load_ps(block[3].im);
  _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
  _MM_TRANSPOSE4_PS(i0, i1, i2, i3);
  _mm_store_ps(column[0].re, r0);
  _mm_store_ps(column[0].im, i0);
  _mm_store_ps(column[1].re, r1);
  _mm_store_ps(column[1].im, i1);
  _mm_store_ps(column[2].re, r2);
  _mm_store_ps(column[2].im, i2);
  _mm_store_ps(column[3].re, r3);
  _mm_store_ps(column[3].im, i3);
}

template <class R>
void Inverse2D(typename R::Value *out, TFftQuadComplex *spectrum, std::uint32_t c, std::uint32_t n,
               float norm) {
  const std::uint32_t kc = FftSizeIndex(c), kn = FftSizeIndex(n);
  if (kc < kSmallestComplexSizeIndex || kn < kSmallestRealSizeIndex) {
    return;
  }
  const TFftArrayOperation opRow = QuadFftInverseBySize[kc];
  const TFftArrayOperation opColumn = QuadFftRealInverseBySize[kn];
  const std::uint32_t rows = n / 2, blocks = rows / 4;
  for (std::uint32_t b = 0; b < blocks; ++b) {
    const TFftArrayRef block{spectrum + std::size_t(b) * c, c};
    opRow(&block);
  }

  FftDetail::TFftScratch scratch(rows * std::uint32_t(sizeof(TFftQuadComplex)));
  TFftQuadComplex *column = scratch.Get<TFftQuadComplex>();
  const TFftArrayRef columnRef{column, rows};
  const __m128 scale = _mm_set1_ps(kFullScale / norm);
  for (std::uint32_t g = 0; g < c / 4; ++g) {
    for (std::uint32_t b = 0; b < blocks; ++b) {
      GatherColumns(column + 4 * b, spectrum + std::size_t(b) * c + 4 * g);
    }
    opColumn(&columnRef);
    typename R::Value *const outRows[4] = {
        out + std::size_t(4 * g) * n, out + std::size_t(4 * g + 1) * n,
        out + std::size_t(4 * g + 2) * n, out + std::size_t(4 * g + 3) * n};
    // Sample y < n/2 is in the real part of element y, the others in the imaginary part of
    // element y − n/2.
    for (std::uint32_t y = 0; y < rows; y += 8) {
      const TFftQuadComplex *e = column + y;
      StoreEightValues<R>(outRows, y, _mm_load_ps(e[0].re), _mm_load_ps(e[1].re),
                          _mm_load_ps(e[2].re), _mm_load_ps(e[3].re), _mm_load_ps(e[4].re),
                          _mm_load_ps(e[5].re), _mm_load_ps(e[6].re), _mm_load_ps(e[7].re), scale);
    }
    for (std::uint32_t y = 0; y < rows; y += 8) {
      const TFftQuadComplex *e = column + y;
      StoreEightValues<R>(outRows, rows + y, _mm_load_ps(e[0].im), _mm_load_ps(e[1].im),
                          _mm_load_ps(e[2].im), _mm_load_ps(e[3].im), _mm_load_ps(e[4].im),
                          _mm_load_ps(e[5].im), _mm_load_ps(e[6].im), _mm_load_ps(e[7].im), scale);
    }
  }
}

} // namespace

void QuadFftInverse2DToShort(std::int16_t *out, TFftQuadComplex *spectrum, std::uint32_t c,
                             std::uint32_t n, float norm) {
  Inverse2D<TShortRows>(out, spectrum, c, n, norm);
}

void QuadFftInverse2DToHalf(Half *out, TFftQuadComplex *spectrum, std::uint32_t c, std::uint32_t n,
                            float norm) {
  Inverse2D<THalfRows>(out, spectrum, c, n, norm);
}

void StoreQuadColumnsAsShort(std::uint32_t y, std::int16_t *row0, std::int16_t *row1,
                             std::int16_t *row2, std::int16_t *row3, const float *lo0,
                             const float *lo1, const float *lo2, const float *lo3, const float *hi0,
                             const float *hi1, const float *hi2, const float *hi3,
                             const float *scale) {
  std::int16_t *const rows[4] = {row0, row1, row2, row3};
  const float *const lo[4] = {lo0, lo1, lo2, lo3};
  const float *const hi[4] = {hi0, hi1, hi2, hi3};
  StoreRows<TShortRows>(y, rows, lo, hi, scale);
}

void StoreQuadColumnsAsHalf(std::uint32_t y, Half *row0, Half *row1, Half *row2, Half *row3,
                            const float *lo0, const float *lo1, const float *lo2, const float *lo3,
                            const float *hi0, const float *hi1, const float *hi2, const float *hi3,
                            const float *scale) {
  Half *const rows[4] = {row0, row1, row2, row3};
  const float *const lo[4] = {lo0, lo1, lo2, lo3};
  const float *const hi[4] = {hi0, hi1, hi2, hi3};
  StoreRows<THalfRows>(y, rows, lo, hi, scale);
}

} // namespace Qelvane
