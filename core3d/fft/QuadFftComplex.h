// The four-lane complex FFTs: four independent complex sequences of a power-of-two length from 2
// to 8192 transformed at once, in place, one sequence per SSE lane, with one function per size
// and direction (the entry points choose among them by log2 of the size). The forward transform
// uses exp(+2πi·f·n/N), reads natural order and leaves the spectrum in the order of
// ComplexFrequencyOfPosition; the inverse uses exp(−2πi·f·n/N), reads that order and writes
// natural order. Neither normalises: inverse after forward gives N times the input. Arrays are
// N elements, 16-byte aligned; the kernels check nothing, allocate nothing and share nothing, so
// any number of threads may transform different arrays at once.
#pragma once

#include "core3d/fft/FftQuadComplex.h"

#include <cstdint>

namespace Qelvane {

// Forward transforms of N elements. Size 2 is its own inverse up to the factor 2.
void QuadFftForward2(TFftQuadComplex *a);
void QuadFftForward4(TFftQuadComplex *a);
void QuadFftForward8(TFftQuadComplex *a);
void QuadFftForward16(TFftQuadComplex *a);
void QuadFftForward32(TFftQuadComplex *a);
void QuadFftForward64(TFftQuadComplex *a);
void QuadFftForward128(TFftQuadComplex *a);
void QuadFftForward256(TFftQuadComplex *a);
void QuadFftForward512(TFftQuadComplex *a);
void QuadFftForward1024(TFftQuadComplex *a);
void QuadFftForward2048(TFftQuadComplex *a);
void QuadFftForward4096(TFftQuadComplex *a);
void QuadFftForward8192(TFftQuadComplex *a);

// Inverse transforms of N elements.
void QuadFftInverse4(TFftQuadComplex *a);
void QuadFftInverse8(TFftQuadComplex *a);
void QuadFftInverse16(TFftQuadComplex *a);
void QuadFftInverse32(TFftQuadComplex *a);
void QuadFftInverse64(TFftQuadComplex *a);
void QuadFftInverse128(TFftQuadComplex *a);
void QuadFftInverse256(TFftQuadComplex *a);
void QuadFftInverse512(TFftQuadComplex *a);
void QuadFftInverse1024(TFftQuadComplex *a);
void QuadFftInverse2048(TFftQuadComplex *a);
void QuadFftInverse4096(TFftQuadComplex *a);
void QuadFftInverse8192(TFftQuadComplex *a);

// The radix pass of size N = 8n over N elements (before the sub-transforms of the forward, after
// those of the inverse), element k ≥ 1 taking w^k from entry k − 1 of a table of N/4 − 1 powers.
void QuadFftForwardPass(TFftQuadComplex *a, const TFftQuadComplex *twiddles, std::uint32_t n);
void QuadFftInversePass(TFftQuadComplex *a, const TFftQuadComplex *twiddles, std::uint32_t n);
// The same pass reading a table of N/8 − 1 powers, the rest by the quarter-wave symmetry.
void QuadFftForwardPassBig(TFftQuadComplex *a, const TFftQuadComplex *twiddles, std::uint32_t n);
void QuadFftInversePassBig(TFftQuadComplex *a, const TFftQuadComplex *twiddles, std::uint32_t n);

} // namespace Qelvane
