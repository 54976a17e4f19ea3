#include "core3d/fft/QuadFftComplex.h"

#include "core3d/fft/FftComplexKernels.h"

namespace Qelvane {

using QuadComplexKernels = FftDetail::TComplexKernels<FftDetail::TQuadLanes>;

void QuadFftForward2(TFftQuadComplex *a) {
  QuadComplexKernels::Forward<2>(a);
}
void QuadFftForward4(TFftQuadComplex *a) {
  QuadComplexKernels::Forward<4>(a);
}
void QuadFftForward8(TFftQuadComplex *a) {
  QuadComplexKernels::Forward<8>(a);
}
void QuadFftForward16(TFftQuadComplex *a) {
  QuadComplexKernels::Forward<16>(a);
}
void QuadFftForward32(TFftQuadComplex *a) {
  QuadComplexKernels::Forward<32>(a);
}
void QuadFftForward64(TFftQuadComplex *a) {
  QuadComplexKernels::Forward<64>(a);
}
void QuadFftForward128(TFftQuadComplex *a) {
  QuadComplexKernels::Forward<128>(a);
}
void QuadFftForward256(TFftQuadComplex *a) {
  QuadComplexKernels::Forward<256>(a);
}
void QuadFftForward512(TFftQuadComplex *a) {
  QuadComplexKernels::Forward<512>(a);
}
void QuadFftForward1024(TFftQuadComplex *a) {
  QuadComplexKernels::Forward<1024>(a);
}
void QuadFftForward2048(TFftQuadComplex *a) {
  QuadComplexKernels::Forward<2048>(a);
}
void QuadFftForward4096(TFftQuadComplex *a) {
  QuadComplexKernels::Forward<4096>(a);
}
void QuadFftForward8192(TFftQuadComplex *a) {
  QuadComplexKernels::Forward<8192>(a);
}

void QuadFftInverse4(TFftQuadComplex *a) {
  QuadComplexKernels::Inverse<4>(a);
}
void QuadFftInverse8(TFftQuadComplex *a) {
  QuadComplexKernels::Inverse<8>(a);
}
void QuadFftInverse16(TFftQuadComplex *a) {
  QuadComplexKernels::Inverse<16>(a);
}
void QuadFftInverse32(TFftQuadComplex *a) {
  QuadComplexKernels::Inverse<32>(a);
}
void QuadFftInverse64(TFftQuadComplex *a) {
  QuadComplexKernels::Inverse<64>(a);
}
void QuadFftInverse128(TFftQuadComplex *a) {
  QuadComplexKernels::Inverse<128>(a);
}
void QuadFftInverse256(TFftQuadComplex *a) {
  QuadComplexKernels::Inverse<256>(a);
}
void QuadFftInverse512(TFftQuadComplex *a) {
  QuadComplexKernels::Inverse<512>(a);
}
void QuadFftInverse1024(TFftQuadComplex *a) {
  QuadComplexKernels::Inverse<1024>(a);
}
void QuadFftInverse2048(TFftQuadComplex *a) {
  QuadComplexKernels::Inverse<2048>(a);
}
void QuadFftInverse4096(TFftQuadComplex *a) {
  QuadComplexKernels::Inverse<4096>(a);
}
void QuadFftInverse8192(TFftQuadComplex *a) {
  QuadComplexKernels::Inverse<8192>(a);
}

void QuadFftForwardPass(TFftQuadComplex *a, const TFftQuadComplex *twiddles, std::uint32_t n) {
  QuadComplexKernels::ForwardPass(a, twiddles, n);
}
void QuadFftInversePass(TFftQuadComplex *a, const TFftQuadComplex *twiddles, std::uint32_t n) {
  QuadComplexKernels::InversePass(a, twiddles, n);
}
void QuadFftForwardPassBig(TFftQuadComplex *a, const TFftQuadComplex *twiddles, std::uint32_t n) {
  QuadComplexKernels::ForwardPassBig(a, twiddles, n);
}
void QuadFftInversePassBig(TFftQuadComplex *a, const TFftQuadComplex *twiddles, std::uint32_t n) {
  QuadComplexKernels::InversePassBig(a, twiddles, n);
}

} // namespace Qelvane
