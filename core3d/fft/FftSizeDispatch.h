// The FFT kernels chosen by size: constant tables of 14 slots indexed by log2 of the size, slot 0
// empty, slot k the operation of size 2^k (slot 1, size 2, holds the size-2 forward kernels in
// the inverse tables: the size-2 butterfly is its own inverse up to the factor 2), and the entry
// points that choose the size themselves. The water height field reaches its transforms through
// the first two tables; a caller never names a size in its code.
#pragma once

#include "core3d/fft/FftArrayRef.h"
#include "core3d/fft/FftQuadComplex.h"

#include <cstdint>

namespace Qelvane {

// Runs a kernel in place on array->data.
using TFftArrayOperation = void (*)(const TFftArrayRef *array);
// A batch inverse from the input four-array into the output four-array.
using TFftBatchOperation = void (*)(const TFftArrayRef *out, const TFftArrayRef *in);
// A batch inverse of one four-lane array into 16-bit rows (QuadFftBatch.h).
using TFftBatchToShortOperation = void (*)(std::int16_t *out, std::uint32_t stride,
                                           const TFftArrayRef *in, float scale);

// Complex inverse transform of N four-lane elements (QuadFftInverse<N>).
extern const TFftArrayOperation QuadFftInverseBySize[FftSizeTableSlots];
// Real inverse transform of N samples in N/2 four-lane elements (QuadFftRealInverse<N>).
extern const TFftArrayOperation QuadFftRealInverseBySize[FftSizeTableSlots];
// QuadFftBatchInverse<N>.
extern const TFftBatchOperation QuadFftBatchInverseBySize[FftSizeTableSlots];
// QuadFftBatchInverseToShort<N>.
extern const TFftBatchToShortOperation QuadFftBatchInverseToShortBySize[FftSizeTableSlots];

// QuadFftInverseScaled of size 2^k on the array, k from 1 to 13; any other k does nothing.
void QuadFftInverseScaledBySize(TFftQuadComplex *a, std::uint32_t k);
// The batch inverse of the size of the output arrays (out and in are four-arrays). Does nothing
// unless all eight arrays hold the same count, a power of two from 2 to 8192.
void QuadFftBatchInverse(const TFftArrayRef *out, const TFftArrayRef *in);

} // namespace Qelvane
