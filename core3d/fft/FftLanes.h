// The lane types the FFT kernels are written over, so that one kernel text serves the four-lane
// transforms and the one-lane transforms of the natural-order entry points: a lane type names its
// element, its value (an SSE register of four floats, or one float) and how both are read and
// written. Values use the compiler's vector arithmetic, so a butterfly is the same expression in
// both; with contraction off the one-lane form gives, bit for bit, lane 0 of the four-lane form.
// Only the FFT library's own .cpp files include this header.
#pragma once

#include "core3d/fft/FftQuadComplex.h"

#include <xmmintrin.h>

namespace Qelvane {

namespace FftDetail {

// Four sequences, one per SSE lane.
struct TQuadLanes {
  using Element = TFftQuadComplex;
  using Value = __m128;

  static Value Re(const Element &e) { return _mm_load_ps(e.re); }
  static Value Im(const Element &e) { return _mm_load_ps(e.im); }
  static void Set(Element &e, Value re, Value im) {
    _mm_store_ps(e.re, re);
    _mm_store_ps(e.im, im);
  }
  static Value Broadcast(float f) { return _mm_set1_ps(f); }
  // Twiddle entries are stored broadcast: one aligned load per part.
  static Value TwiddleRe(const TFftQuadComplex &t) { return _mm_load_ps(t.re); }
  static Value TwiddleIm(const TFftQuadComplex &t) { return _mm_load_ps(t.im); }
};

// One sequence of plain complex floats.
struct TScalarLane {
  using Element = TFftComplex;
  using Value = float;

  static Value Re(const Element &e) { return e.re; }
  static Value Im(const Element &e) { return e.im; }
  static void Set(Element &e, Value re, Value im) {
    e.re = re;
    e.im = im;
  }
  static Value Broadcast(float f) { return f; }
  static Value TwiddleRe(const TFftQuadComplex &t) { return t.re[0]; }
  static Value TwiddleIm(const TFftQuadComplex &t) { return t.im[0]; }
};

} // namespace FftDetail
} // namespace Qelvane
