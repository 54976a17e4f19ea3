// One-sequence FFTs in natural order on plain complex floats (TFftComplex): the same kernels as
// the four-lane transforms run on one lane (same operations in the same order, so the results
// are lane 0's bits of the four-lane forms), with the gathering and scattering through the
// frequency-order tables done here. N is the output count; scratch of N·8 bytes comes from the
// stack up to N = 2048 and from the thread's stack-based allocator above.
#pragma once

#include "core3d/fft/FftArrayRef.h"

namespace Qelvane {

// out[f] = Σ_m in[m]·exp(+2πi·f·m/N). Does nothing unless both counts are the same power of two
// from 2 to 8192.
void FftForwardNaturalOrder(const TFftArrayRef *out, const TFftArrayRef *in);
// out[m] = (1/N)·Σ_f in[f]·exp(−2πi·f·m/N); in and out may be the same array. Does nothing
// unless both counts are the same power of two from 2 to 8192.
void FftInverseScaledNaturalOrder(const TFftArrayRef *out, const TFftArrayRef *in);

} // namespace Qelvane
