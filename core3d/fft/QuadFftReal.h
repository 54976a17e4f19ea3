// The four-lane real FFTs: four independent real sequences of a power-of-two length N from 2 to
// 8192 transformed at once, in place in N/2 four-lane elements, one function per size and
// direction. Samples are in the sample layout: element m holds x[m] in `re` and x[m + N/2] in
// `im` (for N = 8 the vectors hold x0, x4, x1, x5, x2, x6, x3, x7). The spectrum X[f] =
// Σ x[n]·exp(+2πi·f·n/N) is packed: element 0 holds X[0] in `re` and X[N/2] in `im`, element
// p ≥ 1 the complex X[RealFrequencyOfPosition(2p, N)] (a frequency above N/2 stands for the
// conjugate of X[N − f]). The inverse turns a packed spectrum Y back into samples
// Y0 + (−1)^n·Y1 + Σ re(Y_p·exp(−2πi·f_p·n/N)): the complex terms weigh 1, so a forward spectrum
// comes back as the samples after QuadFftRealScale. Arrays are 16-byte aligned; the kernels
// check nothing and allocate nothing.
#pragma once

#include "core3d/fft/FftQuadComplex.h"

#include <cstdint>

namespace Qelvane {

// Forward real transforms of N samples (N/2 elements). Size 2, (x0 + x1, x0 − x1), is its own
// inverse up to the factor 2.
void QuadFftRealForward2(TFftQuadComplex *a);
void QuadFftRealForward4(TFftQuadComplex *a);
void QuadFftRealForward8(TFftQuadComplex *a);
void QuadFftRealForward16(TFftQuadComplex *a);
void QuadFftRealForward32(TFftQuadComplex *a);
void QuadFftRealForward64(TFftQuadComplex *a);
void QuadFftRealForward128(TFftQuadComplex *a);
void QuadFftRealForward256(TFftQuadComplex *a);
void QuadFftRealForward512(TFftQuadComplex *a);
void QuadFftRealForward1024(TFftQuadComplex *a);
void QuadFftRealForward2048(TFftQuadComplex *a);
void QuadFftRealForward4096(TFftQuadComplex *a);
void QuadFftRealForward8192(TFftQuadComplex *a);

// Inverse real transforms of N samples (N/2 elements).
void QuadFftRealInverse4(TFftQuadComplex *a);
void QuadFftRealInverse8(TFftQuadComplex *a);
void QuadFftRealInverse16(TFftQuadComplex *a);
void QuadFftRealInverse32(TFftQuadComplex *a);
void QuadFftRealInverse64(TFftQuadComplex *a);
void QuadFftRealInverse128(TFftQuadComplex *a);
void QuadFftRealInverse256(TFftQuadComplex *a);
void QuadFftRealInverse512(TFftQuadComplex *a);
void QuadFftRealInverse1024(TFftQuadComplex *a);
void QuadFftRealInverse2048(TFftQuadComplex *a);
void QuadFftRealInverse4096(TFftQuadComplex *a);
void QuadFftRealInverse8192(TFftQuadComplex *a);

// The real pass of size N = 8n over N/2 elements (before the sub-transforms of the forward,
// after those of the inverse), element k ≥ 1 taking w^k from entry k − 1 of a table of N/4 − 1
// powers.
void QuadFftRealForwardPass(TFftQuadComplex *a, const TFftQuadComplex *twiddles, std::uint32_t n);
void QuadFftRealInversePass(TFftQuadComplex *a, const TFftQuadComplex *twiddles, std::uint32_t n);
// The same pass reading a table of N/8 − 1 powers, the rest by the quarter-wave symmetry.
void QuadFftRealForwardPassBig(TFftQuadComplex *a, const TFftQuadComplex *twiddles,
                               std::uint32_t n);
void QuadFftRealInversePassBig(TFftQuadComplex *a, const TFftQuadComplex *twiddles,
                               std::uint32_t n);

} // namespace Qelvane
