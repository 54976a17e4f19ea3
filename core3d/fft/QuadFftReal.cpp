#include "core3d/fft/QuadFftReal.h"

#include "core3d/fft/FftRealKernels.h"

namespace Qelvane {

using QuadRealKernels = FftDetail::TRealKernels<FftDetail::TQuadLanes>;

void QuadFftRealForward2(TFftQuadComplex *a) {
  QuadRealKernels::Forward<2>(a);
}
void QuadFftRealForward4(TFftQuadComplex *a) {
  QuadRealKernels::Forward<4>(a);
}
void QuadFftRealForward8(TFftQuadComplex *a) {
  QuadRealKernels::Forward<8>(a);
}
void QuadFftRealForward16(TFftQuadComplex *a) {
  QuadRealKernels::Forward<16>(a);
}
void QuadFftRealForward32(TFftQuadComplex *a) {
  QuadRealKernels::Forward<32>(a);
}
void QuadFftRealForward64(TFftQuadComplex *a) {
  QuadRealKernels::Forward<64>(a);
}
void QuadFftRealForward128(TFftQuadComplex *a) {
  QuadRealKernels::Forward<128>(a);
}
void QuadFftRealForward256(TFftQuadComplex *a) {
  QuadRealKernels::Forward<256>(a);
}
void QuadFftRealForward512(TFftQuadComplex *a) {
  QuadRealKernels::Forward<512>(a);
}
void QuadFftRealForward1024(TFftQuadComplex *a) {
  QuadRealKernels::Forward<1024>(a);
}
void QuadFftRealForward2048(TFftQuadComplex *a) {
  QuadRealKernels::Forward<2048>(a);
}
void QuadFftRealForward4096(TFftQuadComplex *a) {
  QuadRealKernels::Forward<4096>(a);
}
void QuadFftRealForward8192(TFftQuadComplex *a) {
  QuadRealKernels::Forward<8192>(a);
}

void QuadFftRealInverse4(TFftQuadComplex *a) {
  QuadRealKernels::Inverse<4>(a);
}
void QuadFftRealInverse8(TFftQuadComplex *a) {
  QuadRealKernels::Inverse<8>(a);
}
void QuadFftRealInverse16(TFftQuadComplex *a) {
  QuadRealKernels::Inverse<16>(a);
}
void QuadFftRealInverse32(TFftQuadComplex *a) {
  QuadRealKernels::Inverse<32>(a);
}
void QuadFftRealInverse64(TFftQuadComplex *a) {
  QuadRealKernels::Inverse<64>(a);
}
void QuadFftRealInverse128(TFftQuadComplex *a) {
  QuadRealKernels::Inverse<128>(a);
}
void QuadFftRealInverse256(TFftQuadComplex *a) {
  QuadRealKernels::Inverse<256>(a);
}
void QuadFftRealInverse512(TFftQuadComplex *a) {
  QuadRealKernels::Inverse<512>(a);
}
void QuadFftRealInverse1024(TFftQuadComplex *a) {
  QuadRealKernels::Inverse<1024>(a);
}
void QuadFftRealInverse2048(TFftQuadComplex *a) {
  QuadRealKernels::Inverse<2048>(a);
}
void QuadFftRealInverse4096(TFftQuadComplex *a) {
  QuadRealKernels::Inverse<4096>(a);
}
void QuadFftRealInverse8192(TFftQuadComplex *a) {
  QuadRealKernels::Inverse<8192>(a);
}

void QuadFftRealForwardPass(TFftQuadComplex *a, const TFftQuadComplex *twiddles, std::uint32_t n) {
  QuadRealKernels::ForwardPass(a, twiddles, n);
}
void QuadFftRealInversePass(TFftQuadComplex *a, const TFftQuadComplex *twiddles, std::uint32_t n) {
  QuadRealKernels::InversePass(a, twiddles, n);
}
void QuadFftRealForwardPassBig(TFftQuadComplex *a, const TFftQuadComplex *twiddles,
                               std::uint32_t n) {
  QuadRealKernels::ForwardPassBig(a, twiddles, n);
}
void QuadFftRealInversePassBig(TFftQuadComplex *a, const TFftQuadComplex *twiddles,
                               std::uint32_t n) {
  QuadRealKernels::InversePassBig(a, twiddles, n);
}

} // namespace Qelvane
