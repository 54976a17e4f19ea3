#include "core3d/fft/QuadFftScaling.h"

#include "core3d/fft/FftScalingKernels.h"
#include "core3d/fft/QuadFftComplex.h"
#include "core3d/fft/QuadFftReal.h"

namespace Qelvane {

using QuadScalingKernels = FftDetail::TScalingKernels<FftDetail::TQuadLanes>;

void QuadFftScaleBlocks(TFftQuadComplex *a, std::uint32_t count, float factor) {
  QuadScalingKernels::ScaleBlocks(a, count, factor);
}

void QuadFftRealScaleBlocks(TFftQuadComplex *a, std::uint32_t vectorCount, float f) {
  QuadScalingKernels::RealScaleBlocks(a, vectorCount, f);
}

void QuadFftMultiplyBlocks(TFftQuadComplex *a, const TFftQuadComplex *b, std::uint32_t count) {
  QuadScalingKernels::MultiplyBlocks(a, b, count);
}

void QuadFftRealMultiplyN(TFftQuadComplex *a, const TFftQuadComplex *b, std::uint32_t n) {
  QuadScalingKernels::MultiplyRealHead(a, b);
  QuadScalingKernels::MultiplyBlocks(a + 1, b + 1, n / 2 - 1);
}

void QuadFftScale2(TFftQuadComplex *a) {
  QuadScalingKernels::ScaleBlocks(a, 2, 0.5f);
}
void QuadFftScale4(TFftQuadComplex *a) {
  QuadScalingKernels::ScaleBlocks(a, 4, 1.0f / 4);
}
void QuadFftScale8(TFftQuadComplex *a) {
  QuadScalingKernels::ScaleBlocks(a, 8, 1.0f / 8);
}
void QuadFftScale16(TFftQuadComplex *a) {
  QuadScalingKernels::ScaleBlocks(a, 16, 1.0f / 16);
}
void QuadFftScale32(TFftQuadComplex *a) {
  QuadScalingKernels::ScaleBlocks(a, 32, 1.0f / 32);
}
void QuadFftScale64(TFftQuadComplex *a) {
  QuadScalingKernels::ScaleBlocks(a, 64, 1.0f / 64);
}
void QuadFftScale128(TFftQuadComplex *a) {
  QuadScalingKernels::ScaleBlocks(a, 128, 1.0f / 128);
}
void QuadFftScale256(TFftQuadComplex *a) {
  QuadScalingKernels::ScaleBlocks(a, 256, 1.0f / 256);
}
void QuadFftScale512(TFftQuadComplex *a) {
  QuadScalingKernels::ScaleBlocks(a, 512, 1.0f / 512);
}
void QuadFftScale1024(TFftQuadComplex *a) {
  QuadScalingKernels::ScaleBlocks(a, 1024, 1.0f / 1024);
}
void QuadFftScale2048(TFftQuadComplex *a) {
  QuadScalingKernels::ScaleBlocks(a, 2048, 1.0f / 2048);
}
void QuadFftScale4096(TFftQuadComplex *a) {
  QuadScalingKernels::ScaleBlocks(a, 4096, 1.0f / 4096);
}
void QuadFftScale8192(TFftQuadComplex *a) {
  QuadScalingKernels::ScaleBlocks(a, 8192, 1.0f / 8192);
}

// Size 2 has element 0 only.
void QuadFftRealScale2(TFftQuadComplex *a) {
  QuadScalingKernels::ScaleBlocks(a, 1, 0.5f);
}
void QuadFftRealScale4(TFftQuadComplex *a) {
  QuadScalingKernels::RealScaleBlocks(a, 4, 1.0f / 4);
}
void QuadFftRealScale8(TFftQuadComplex *a) {
  QuadScalingKernels::RealScaleBlocks(a, 8, 1.0f / 8);
}
void QuadFftRealScale16(TFftQuadComplex *a) {
  QuadScalingKernels::RealScaleBlocks(a, 16, 1.0f / 16);
}
void QuadFftRealScale32(TFftQuadComplex *a) {
  QuadScalingKernels::RealScaleBlocks(a, 32, 1.0f / 32);
}
void QuadFftRealScale64(TFftQuadComplex *a) {
  QuadScalingKernels::RealScaleBlocks(a, 64, 1.0f / 64);
}
void QuadFftRealScale128(TFftQuadComplex *a) {
  QuadScalingKernels::RealScaleBlocks(a, 128, 1.0f / 128);
}
void QuadFftRealScale256(TFftQuadComplex *a) {
  QuadScalingKernels::RealScaleBlocks(a, 256, 1.0f / 256);
}
void QuadFftRealScale512(TFftQuadComplex *a) {
  QuadScalingKernels::RealScaleBlocks(a, 512, 1.0f / 512);
}
void QuadFftRealScale1024(TFftQuadComplex *a) {
  QuadScalingKernels::RealScaleBlocks(a, 1024, 1.0f / 1024);
}
void QuadFftRealScale2048(TFftQuadComplex *a) {
  QuadScalingKernels::RealScaleBlocks(a, 2048, 1.0f / 2048);
}
void QuadFftRealScale4096(TFftQuadComplex *a) {
  QuadScalingKernels::RealScaleBlocks(a, 4096, 1.0f / 4096);
}
void QuadFftRealScale8192(TFftQuadComplex *a) {
  QuadScalingKernels::RealScaleBlocks(a, 8192, 1.0f / 8192);
}

void QuadFftMultiply2(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadScalingKernels::MultiplyBlocks(a, b, 2);
}
void QuadFftMultiply4(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadScalingKernels::MultiplyBlocks(a, b, 4);
}
void QuadFftMultiply8(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadScalingKernels::MultiplyBlocks(a, b, 8);
}
void QuadFftMultiply16(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadScalingKernels::MultiplyBlocks(a, b, 16);
}
void QuadFftMultiply32(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadScalingKernels::MultiplyBlocks(a, b, 32);
}
void QuadFftMultiply64(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadScalingKernels::MultiplyBlocks(a, b, 64);
}
void QuadFftMultiply128(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadScalingKernels::MultiplyBlocks(a, b, 128);
}
void QuadFftMultiply256(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadScalingKernels::MultiplyBlocks(a, b, 256);
}
void QuadFftMultiply512(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadScalingKernels::MultiplyBlocks(a, b, 512);
}
void QuadFftMultiply1024(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadScalingKernels::MultiplyBlocks(a, b, 1024);
}
void QuadFftMultiply2048(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadScalingKernels::MultiplyBlocks(a, b, 2048);
}
void QuadFftMultiply4096(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadScalingKernels::MultiplyBlocks(a, b, 4096);
}
void QuadFftMultiply8192(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadScalingKernels::MultiplyBlocks(a, b, 8192);
}

void QuadFftRealMultiply2(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadScalingKernels::MultiplyRealHead(a, b);
}
void QuadFftRealMultiply4(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadFftRealMultiplyN(a, b, 4);
}
void QuadFftRealMultiply8(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadFftRealMultiplyN(a, b, 8);
}
void QuadFftRealMultiply16(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadFftRealMultiplyN(a, b, 16);
}
void QuadFftRealMultiply32(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadFftRealMultiplyN(a, b, 32);
}
void QuadFftRealMultiply64(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadFftRealMultiplyN(a, b, 64);
}
void QuadFftRealMultiply128(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadFftRealMultiplyN(a, b, 128);
}
void QuadFftRealMultiply256(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadFftRealMultiplyN(a, b, 256);
}
void QuadFftRealMultiply512(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadFftRealMultiplyN(a, b, 512);
}
void QuadFftRealMultiply1024(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadFftRealMultiplyN(a, b, 1024);
}
void QuadFftRealMultiply2048(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadFftRealMultiplyN(a, b, 2048);
}
void QuadFftRealMultiply4096(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadFftRealMultiplyN(a, b, 4096);
}
void QuadFftRealMultiply8192(TFftQuadComplex *a, const TFftQuadComplex *b) {
  QuadFftRealMultiplyN(a, b, 8192);
}

void QuadFftInverseScaled2(TFftQuadComplex *a) {
  QuadFftScale2(a);
  QuadFftForward2(a);
}
void QuadFftInverseScaled4(TFftQuadComplex *a) {
  QuadFftScale4(a);
  QuadFftInverse4(a);
}
void QuadFftInverseScaled8(TFftQuadComplex *a) {
  QuadFftScale8(a);
  QuadFftInverse8(a);
}
void QuadFftInverseScaled16(TFftQuadComplex *a) {
  QuadFftScale16(a);
  QuadFftInverse16(a);
}
void QuadFftInverseScaled32(TFftQuadComplex *a) {
  QuadFftScale32(a);
  QuadFftInverse32(a);
}
void QuadFftInverseScaled64(TFftQuadComplex *a) {
  QuadFftScale64(a);
  QuadFftInverse64(a);
}
void QuadFftInverseScaled128(TFftQuadComplex *a) {
  QuadFftScale128(a);
  QuadFftInverse128(a);
}
void QuadFftInverseScaled256(TFftQuadComplex *a) {
  QuadFftScale256(a);
  QuadFftInverse256(a);
}
void QuadFftInverseScaled512(TFftQuadComplex *a) {
  QuadFftScale512(a);
  QuadFftInverse512(a);
}
void QuadFftInverseScaled1024(TFftQuadComplex *a) {
  QuadFftScale1024(a);
  QuadFftInverse1024(a);
}
void QuadFftInverseScaled2048(TFftQuadComplex *a) {
  QuadFftScale2048(a);
  QuadFftInverse2048(a);
}
void QuadFftInverseScaled4096(TFftQuadComplex *a) {
  QuadFftScale4096(a);
  QuadFftInverse4096(a);
}
void QuadFftInverseScaled8192(TFftQuadComplex *a) {
  QuadFftScale8192(a);
  QuadFftInverse8192(a);
}

void QuadFftRealInverseScaled2(TFftQuadComplex *a) {
  QuadFftRealScale2(a);
  QuadFftRealForward2(a);
}
void QuadFftRealInverseScaled4(TFftQuadComplex *a) {
  QuadFftRealScale4(a);
  QuadFftRealInverse4(a);
}
void QuadFftRealInverseScaled8(TFftQuadComplex *a) {
  QuadFftRealScale8(a);
  QuadFftRealInverse8(a);
}
void QuadFftRealInverseScaled16(TFftQuadComplex *a) {
  QuadFftRealScale16(a);
  QuadFftRealInverse16(a);
}
void QuadFftRealInverseScaled32(TFftQuadComplex *a) {
  QuadFftRealScale32(a);
  QuadFftRealInverse32(a);
}
void QuadFftRealInverseScaled64(TFftQuadComplex *a) {
  QuadFftRealScale64(a);
  QuadFftRealInverse64(a);
}
void QuadFftRealInverseScaled128(TFftQuadComplex *a) {
  QuadFftRealScale128(a);
  QuadFftRealInverse128(a);
}
void QuadFftRealInverseScaled256(TFftQuadComplex *a) {
  QuadFftRealScale256(a);
  QuadFftRealInverse256(a);
}
void QuadFftRealInverseScaled512(TFftQuadComplex *a) {
  QuadFftRealScale512(a);
  QuadFftRealInverse512(a);
}
void QuadFftRealInverseScaled1024(TFftQuadComplex *a) {
  QuadFftRealScale1024(a);
  QuadFftRealInverse1024(a);
}
void QuadFftRealInverseScaled2048(TFftQuadComplex *a) {
  QuadFftRealScale2048(a);
  QuadFftRealInverse2048(a);
}
void QuadFftRealInverseScaled4096(TFftQuadComplex *a) {
  QuadFftRealScale4096(a);
  QuadFftRealInverse4096(a);
}
void QuadFftRealInverseScaled8192(TFftQuadComplex *a) {
  QuadFftRealScale8192(a);
  QuadFftRealInverse8192(a);
}

} // namespace Qelvane
