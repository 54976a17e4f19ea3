// Batch entries of the four-lane FFTs: four one-lane sequences (or a four-lane array) in natural
// frequency order in, transformed with the four-lane kernels, natural order out, one function per
// size. They add what a caller of a bare kernel would write itself: gathering into the scrambled
// order, scaling, scattering and conversion to 16-bit integers, with scratch memory of N·32 bytes
// (on the stack up to N = 512, from the thread's stack-based allocator above). The arrays must
// hold N elements; only their data pointers are read.
#pragma once

#include "core3d/fft/FftArrayRef.h"

#include <cstdint>

namespace Qelvane {

// out_j[m] = (1/N)·Σ_f in_j[f]·exp(−2πi·f·m/N) for the four arrays j (one-lane elements,
// TFftComplex): out and in are four-arrays.
void QuadFftBatchInverse2(const TFftArrayRef *out, const TFftArrayRef *in);
void QuadFftBatchInverse4(const TFftArrayRef *out, const TFftArrayRef *in);
void QuadFftBatchInverse8(const TFftArrayRef *out, const TFftArrayRef *in);
void QuadFftBatchInverse16(const TFftArrayRef *out, const TFftArrayRef *in);
void QuadFftBatchInverse32(const TFftArrayRef *out, const TFftArrayRef *in);
void QuadFftBatchInverse64(const TFftArrayRef *out, const TFftArrayRef *in);
void QuadFftBatchInverse128(const TFftArrayRef *out, const TFftArrayRef *in);
void QuadFftBatchInverse256(const TFftArrayRef *out, const TFftArrayRef *in);
void QuadFftBatchInverse512(const TFftArrayRef *out, const TFftArrayRef *in);
void QuadFftBatchInverse1024(const TFftArrayRef *out, const TFftArrayRef *in);
void QuadFftBatchInverse2048(const TFftArrayRef *out, const TFftArrayRef *in);
void QuadFftBatchInverse4096(const TFftArrayRef *out, const TFftArrayRef *in);
void QuadFftBatchInverse8192(const TFftArrayRef *out, const TFftArrayRef *in);

// The scaled inverse of a four-lane array of N elements in natural frequency order (in->data),
// the real parts times the scale, rounded to nearest (ties to even) and saturated to 16 bits by
// sign (NaN gives 0): sample m of the four lanes at out[m·stride] to out[m·stride + 3].
void QuadFftBatchInverseToShort2(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                 float scale);
void QuadFftBatchInverseToShort4(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                 float scale);
void QuadFftBatchInverseToShort8(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                 float scale);
void QuadFftBatchInverseToShort16(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                  float scale);
void QuadFftBatchInverseToShort32(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                  float scale);
void QuadFftBatchInverseToShort64(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                  float scale);
void QuadFftBatchInverseToShort128(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                   float scale);
void QuadFftBatchInverseToShort256(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                   float scale);
void QuadFftBatchInverseToShort512(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                   float scale);
void QuadFftBatchInverseToShort1024(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                    float scale);
void QuadFftBatchInverseToShort2048(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                    float scale);
void QuadFftBatchInverseToShort4096(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                    float scale);
void QuadFftBatchInverseToShort8192(std::int16_t *out, std::uint32_t stride, const TFftArrayRef *in,
                                    float scale);

// out_j[f] = Σ_m in_j[m]·exp(+2πi·f·m/4) for the four arrays j, natural order in and out.
void QuadFftBatchForward4(const TFftArrayRef *out, const TFftArrayRef *in);

} // namespace Qelvane
