// Scaling, spectrum products and scaled inverses of the four-lane FFTs, one function per size
// N from 2 to 8192, in place on 16-byte aligned arrays: complex spectra are N elements, packed
// real spectra N/2 (QuadFftReal.h). The factors are exact powers of two. Each element holds one
// whole frequency, so the products do not depend on the scrambled order as long as both spectra
// come from transforms of the same size and kind: the scaled inverse of the product of two
// forward spectra is the cyclic convolution of the two inputs.
#pragma once

#include "core3d/fft/FftQuadComplex.h"

#include <cstdint>

namespace Qelvane {

// Every part of count elements times the factor.
void QuadFftScaleBlocks(TFftQuadComplex *a, std::uint32_t count, float factor);
// A packed real spectrum of vectorCount vectors (N for size N ≥ 4): element 0 times f, the other
// elements times 2f.
void QuadFftRealScaleBlocks(TFftQuadComplex *a, std::uint32_t vectorCount, float f);
// a[k] = a[k]·b[k], complex product per lane, for count elements.
void QuadFftMultiplyBlocks(TFftQuadComplex *a, const TFftQuadComplex *b, std::uint32_t count);
// Packed real spectra of size N ≥ 4: element 0 as two real products, the others complex.
void QuadFftRealMultiplyN(TFftQuadComplex *a, const TFftQuadComplex *b, std::uint32_t n);

// A complex spectrum of N elements times 1/N.
void QuadFftScale2(TFftQuadComplex *a);
void QuadFftScale4(TFftQuadComplex *a);
void QuadFftScale8(TFftQuadComplex *a);
void QuadFftScale16(TFftQuadComplex *a);
void QuadFftScale32(TFftQuadComplex *a);
void QuadFftScale64(TFftQuadComplex *a);
void QuadFftScale128(TFftQuadComplex *a);
void QuadFftScale256(TFftQuadComplex *a);
void QuadFftScale512(TFftQuadComplex *a);
void QuadFftScale1024(TFftQuadComplex *a);
void QuadFftScale2048(TFftQuadComplex *a);
void QuadFftScale4096(TFftQuadComplex *a);
void QuadFftScale8192(TFftQuadComplex *a);

// A packed real spectrum of N/2 elements: element 0 times 1/N, the others times 2/N.
void QuadFftRealScale2(TFftQuadComplex *a);
void QuadFftRealScale4(TFftQuadComplex *a);
void QuadFftRealScale8(TFftQuadComplex *a);
void QuadFftRealScale16(TFftQuadComplex *a);
void QuadFftRealScale32(TFftQuadComplex *a);
void QuadFftRealScale64(TFftQuadComplex *a);
void QuadFftRealScale128(TFftQuadComplex *a);
void QuadFftRealScale256(TFftQuadComplex *a);
void QuadFftRealScale512(TFftQuadComplex *a);
void QuadFftRealScale1024(TFftQuadComplex *a);
void QuadFftRealScale2048(TFftQuadComplex *a);
void QuadFftRealScale4096(TFftQuadComplex *a);
void QuadFftRealScale8192(TFftQuadComplex *a);

// a = a·b element by element over N complex elements (b is only read).
void QuadFftMultiply2(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftMultiply4(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftMultiply8(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftMultiply16(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftMultiply32(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftMultiply64(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftMultiply128(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftMultiply256(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftMultiply512(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftMultiply1024(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftMultiply2048(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftMultiply4096(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftMultiply8192(TFftQuadComplex *a, const TFftQuadComplex *b);

// a = a·b over packed real spectra: element 0 as (re·re, im·im), the others complex products.
void QuadFftRealMultiply2(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftRealMultiply4(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftRealMultiply8(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftRealMultiply16(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftRealMultiply32(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftRealMultiply64(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftRealMultiply128(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftRealMultiply256(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftRealMultiply512(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftRealMultiply1024(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftRealMultiply2048(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftRealMultiply4096(TFftQuadComplex *a, const TFftQuadComplex *b);
void QuadFftRealMultiply8192(TFftQuadComplex *a, const TFftQuadComplex *b);

// QuadFftScale then the inverse of the size (QuadFftForward2 for size 2): the input of the
// forward transform of a spectrum comes back.
void QuadFftInverseScaled2(TFftQuadComplex *a);
void QuadFftInverseScaled4(TFftQuadComplex *a);
void QuadFftInverseScaled8(TFftQuadComplex *a);
void QuadFftInverseScaled16(TFftQuadComplex *a);
void QuadFftInverseScaled32(TFftQuadComplex *a);
void QuadFftInverseScaled64(TFftQuadComplex *a);
void QuadFftInverseScaled128(TFftQuadComplex *a);
void QuadFftInverseScaled256(TFftQuadComplex *a);
void QuadFftInverseScaled512(TFftQuadComplex *a);
void QuadFftInverseScaled1024(TFftQuadComplex *a);
void QuadFftInverseScaled2048(TFftQuadComplex *a);
void QuadFftInverseScaled4096(TFftQuadComplex *a);
void QuadFftInverseScaled8192(TFftQuadComplex *a);

// QuadFftRealScale then the real inverse of the size (QuadFftRealForward2 for size 2): the
// samples of the real forward transform of a spectrum come back.
void QuadFftRealInverseScaled2(TFftQuadComplex *a);
void QuadFftRealInverseScaled4(TFftQuadComplex *a);
void QuadFftRealInverseScaled8(TFftQuadComplex *a);
void QuadFftRealInverseScaled16(TFftQuadComplex *a);
void QuadFftRealInverseScaled32(TFftQuadComplex *a);
void QuadFftRealInverseScaled64(TFftQuadComplex *a);
void QuadFftRealInverseScaled128(TFftQuadComplex *a);
void QuadFftRealInverseScaled256(TFftQuadComplex *a);
void QuadFftRealInverseScaled512(TFftQuadComplex *a);
void QuadFftRealInverseScaled1024(TFftQuadComplex *a);
void QuadFftRealInverseScaled2048(TFftQuadComplex *a);
void QuadFftRealInverseScaled4096(TFftQuadComplex *a);
void QuadFftRealInverseScaled8192(TFftQuadComplex *a);

} // namespace Qelvane
