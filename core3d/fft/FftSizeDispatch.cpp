#include "core3d/fft/FftSizeDispatch.h"

#include "core3d/fft/QuadFftBatch.h"
#include "core3d/fft/QuadFftComplex.h"
#include "core3d/fft/QuadFftReal.h"
#include "core3d/fft/QuadFftScaling.h"

namespace Qelvane {
namespace {

template <void (*Kernel)(TFftQuadComplex *)> void RunOnArray(const TFftArrayRef *array) {
  Kernel(static_cast<TFftQuadComplex *>(array->data));
}

constexpr void (*InverseScaledBySize[FftSizeTableSlots])(TFftQuadComplex *) = {
    nullptr,
    QuadFftInverseScaled2,
    QuadFftInverseScaled4,
    QuadFftInverseScaled8,
    QuadFftInverseScaled16,
    QuadFftInverseScaled32,
    QuadFftInverseScaled64,
    QuadFftInverseScaled128,
    QuadFftInverseScaled256,
    QuadFftInverseScaled512,
    QuadFftInverseScaled1024,
    QuadFftInverseScaled2048,
    QuadFftInverseScaled4096,
    QuadFftInverseScaled8192};

} // namespace

constexpr TFftArrayOperation QuadFftInverseBySize[FftSizeTableSlots] = {
    nullptr,
    RunOnArray<QuadFftForward2>,
    RunOnArray<QuadFftInverse4>,
    RunOnArray<QuadFftInverse8>,
    RunOnArray<QuadFftInverse16>,
    RunOnArray<QuadFftInverse32>,
    RunOnArray<QuadFftInverse64>,
    RunOnArray<QuadFftInverse128>,
    RunOnArray<QuadFftInverse256>,
    RunOnArray<QuadFftInverse512>,
    RunOnArray<QuadFftInverse1024>,
    RunOnArray<QuadFftInverse2048>,
    RunOnArray<QuadFftInverse4096>,
    RunOnArray<QuadFftInverse8192>};

constexpr TFftArrayOperation QuadFftRealInverseBySize[FftSizeTableSlots] = {
    nullptr,
    RunOnArray<QuadFftRealForward2>,
    RunOnArray<QuadFftRealInverse4>,
    RunOnArray<QuadFftRealInverse8>,
    RunOnArray<QuadFftRealInverse16>,
    RunOnArray<QuadFftRealInverse32>,
    RunOnArray<QuadFftRealInverse64>,
    RunOnArray<QuadFftRealInverse128>,
    RunOnArray<QuadFftRealInverse256>,
    RunOnArray<QuadFftRealInverse512>,
    RunOnArray<QuadFftRealInverse1024>,
    RunOnArray<QuadFftRealInverse2048>,
    RunOnArray<QuadFftRealInverse4096>,
    RunOnArray<QuadFftRealInverse8192>};

constexpr TFftBatchOperation QuadFftBatchInverseBySize[FftSizeTableSlots] = {
    nullptr,
    QuadFftBatchInverse2,
    QuadFftBatchInverse4,
    QuadFftBatchInverse8,
    QuadFftBatchInverse16,
    QuadFftBatchInverse32,
    QuadFftBatchInverse64,
    QuadFftBatchInverse128,
    QuadFftBatchInverse256,
    QuadFftBatchInverse512,
    QuadFftBatchInverse1024,
    QuadFftBatchInverse2048,
    QuadFftBatchInverse4096,
    QuadFftBatchInverse8192};

constexpr TFftBatchToShortOperation QuadFftBatchInverseToShortBySize[FftSizeTableSlots] = {
    nullptr,
    QuadFftBatchInverseToShort2,
    QuadFftBatchInverseToShort4,
    QuadFftBatchInverseToShort8,
    QuadFftBatchInverseToShort16,
    QuadFftBatchInverseToShort32,
    QuadFftBatchInverseToShort64,
    QuadFftBatchInverseToShort128,
    QuadFftBatchInverseToShort256,
    QuadFftBatchInverseToShort512,
    QuadFftBatchInverseToShort1024,
    QuadFftBatchInverseToShort2048,
    QuadFftBatchInverseToShort4096,
    QuadFftBatchInverseToShort8192};

void QuadFftInverseScaledBySize(TFftQuadComplex *a, std::uint32_t k) {
  if (k >= 1 && k <= FftMaxLog2Size) {
    InverseScaledBySize[k](a);
  }
}

void QuadFftBatchInverse(const TFftArrayRef *out, const TFftArrayRef *in) {
  const std::uint32_t count = out[0].count;
  for (int j = 0; j < 4; ++j) {
    if (out[j].count != count || in[j].count != count) {
      return;
    }
  }
  if (const std::uint32_t k = FftSizeIndex(count); k != 0) {
    QuadFftBatchInverseBySize[k](out, in);
  }
}

} // namespace Qelvane
