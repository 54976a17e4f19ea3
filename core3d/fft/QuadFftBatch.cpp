#include "core3d/fft/QuadFftBatch.h"

#include "core3d/fft/FftFrequencyTables.h"
#include "core3d/fft/FftHeightConversion.h"
#include "core3d/fft/FftScratch.h"
#include "core3d/fft/FftSizeDispatch.h"
#include "core3d/fft/QuadFftComplex.h"

namespace Qelvane {
namespace {

using FftDetail::TFftScratch;

// The four one-lane arrays of a four-array argument.
struct TFourArrays {
  TFftComplex *lanes[4];

  explicit TFourArrays(const TFftArrayRef *arrays) {
    for (int j = 0; j < 4; ++j) {
      lanes[j] = static_cast<TFftComplex *>(arrays[j].data);
    }
  }
};

template <std::uint32_t N> void BatchInverse(const TFftArrayRef *out, const TFftArrayRef *in) {
  TFftScratch scratch(N * sizeof(TFftQuadComplex));
  TFftQuadComplex *work = scratch.Get<TFftQuadComplex>();
  const std::uint32_t *frequencies = FftFrequencyTables.GetComplexFrequencies(FftSizeIndex(N));
  const TFourArrays source(in);
  for (std::uint32_t i = 0; i < N; ++i) {
    const std::uint32_t f = frequencies[i];
    for (int j = 0; j < 4; ++j) {
      work[i].re[j] = source.lanes[j][f].re;
      work[i].im[j] = source.lanes[j][f].im;
    }
  }
  QuadFftInverseScaledBySize(work, FftSizeIndex(N));
  const TFourArrays target(out);
  for (std::uint32_t m = 0; m < N; ++m) {
    for (int j = 0; j < 4; ++j) {
      target.lanes[j][m] = {work[m].re[j], work[m].im[j]};
    }
  }
}

template <std::uint32_t N>
void BatchInverseToShort(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                         float scale) {
  TFftScratch scratch(N * sizeof(TFftQuadComplex));
  TFftQuadComplex *work = scratch.Get<TFftQuadComplex>();
  const std::uint32_t *frequencies = FftFrequencyTables.GetComplexFrequencies(FftSizeIndex(N));
  const auto *source = static_cast<const TFftQuadComplex *>(in->data);
  for (std::uint32_t i = 0; i < N; ++i) {
    work[i] = source[frequencies[i]];
  }
  QuadFftInverseScaledBySize(work, FftSizeIndex(N));
  const __m128 factor = _mm_set1_ps(scale);
  for (std::uint32_t m = 0; m < N; ++m) {
    const __m128i values =
        FftDetail::ToSaturatedShortLanes(_mm_mul_ps(_mm_load_ps(work[m].re), factor));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out + std::size_t(m) * stride),
                     _mm_packs_epi32(values, values));
  }
}

} // namespace

void QuadFftBatchInverse2(const TFftArrayRef *out, const TFftArrayRef *in) {
  BatchInverse<2>(out, in);
}
void QuadFftBatchInverse4(const TFftArrayRef *out, const TFftArrayRef *in) {
  BatchInverse<4>(out, in);
}
void QuadFftBatchInverse8(const TFftArrayRef *out, const TFftArrayRef *in) {
  BatchInverse<8>(out, in);
}
void QuadFftBatchInverse16(const TFftArrayRef *out, const TFftArrayRef *in) {
  BatchInverse<16>(out, in);
}
void QuadFftBatchInverse32(const TFftArrayRef *out, const TFftArrayRef *in) {
  BatchInverse<32>(out, in);
}
void QuadFftBatchInverse64(const TFftArrayRef *out, const TFftArrayRef *in) {
  BatchInverse<64>(out, in);
}
void QuadFftBatchInverse128(const TFftArrayRef *out, const TFftArrayRef *in) {
  BatchInverse<128>(out, in);
}
void QuadFftBatchInverse256(const TFftArrayRef *out, const TFftArrayRef *in) {
  BatchInverse<256>(out, in);
}
void QuadFftBatchInverse512(const TFftArrayRef *out, const TFftArrayRef *in) {
  BatchInverse<512>(out, in);
}
void QuadFftBatchInverse1024(const TFftArrayRef *out, const TFftArrayRef *in) {
  BatchInverse<1024>(out, in);
}
void QuadFftBatchInverse2048(const TFftArrayRef *out, const TFftArrayRef *in) {
  BatchInverse<2048>(out, in);
}
void QuadFftBatchInverse4096(const TFftArrayRef *out, const TFftArrayRef *in) {
  BatchInverse<4096>(out, in);
}
void QuadFftBatchInverse8192(const TFftArrayRef *out, const TFftArrayRef *in) {
  BatchInverse<8192>(out, in);
}

void QuadFftBatchInverseToShort2(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                 float scale) {
  BatchInverseToShort<2>(out, stride, in, scale);
}
void QuadFftBatchInverseToShort4(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                 float scale) {
  BatchInverseToShort<4>(out, stride, in, scale);
}
void QuadFftBatchInverseToShort8(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                 float scale) {
  BatchInverseToShort<8>(out, stride, in, scale);
}
void QuadFftBatchInverseToShort16(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                  float scale) {
  BatchInverseToShort<16>(out, stride, in, scale);
}
void QuadFftBatchInverseToShort32(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                  float scale) {
  BatchInverseToShort<32>(out, stride, in, scale);
}
void QuadFftBatchInverseToShort64(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                  float scale) {
  BatchInverseToShort<64>(out, stride, in, scale);
}
void QuadFftBatchInverseToShort128(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                   float scale) {
  BatchInverseToShort<128>(out, stride, in, scale);
}
void QuadFftBatchInverseToShort256(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                   float scale) {
  BatchInverseToShort<256>(out, stride, in, scale);
}
void QuadFftBatchInverseToShort512(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                   float scale) {
  BatchInverseToShort<512>(out, stride, in, scale);
}
void QuadFftBatchInverseToShort1024(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                    float scale) {
  BatchInverseToShort<1024>(out, stride, in, scale);
}
void QuadFftBatchInverseToShort2048(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                    float scale) {
  BatchInverseToShort<2048>(out, stride, in, scale);
}
void QuadFftBatchInverseToShort4096(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                    float scale) {
  BatchInverseToShort<4096>(out, stride, in, scale);
}
void QuadFftBatchInverseToShort8192(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                    float scale) {
  BatchInverseToShort<8192>(out, stride, in, scale);
}

void QuadFftBatchForward4(const TFftArrayRef *out, const TFftArrayRef *in) {
  TFftQuadComplex work[4];
  const TFourArrays source(in);
  for (std::uint32_t m = 0; m < 4; ++m) {
    for (int j = 0; j < 4; ++j) {
      work[m].re[j] = source.lanes[j][m].re;
      work[m].im[j] = source.lanes[j][m].im;
    }
  }
  QuadFftForward4(work);
  const std::uint32_t *frequencies = FftFrequencyTables.GetComplexFrequencies(2);
  const TFourArrays target(out);
  for (std::uint32_t i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      target.lanes[j][frequencies[i]] = {work[i].re[j], work[i].im[j]};
    }
  }
}

} // namespace Qelvane
