// The real-data split-radix FFT written over a lane type, in place: N real samples per lane held
// in N/2 complex elements in the sample layout (element m holds x[m] and x[m + N/2]), the
// spectrum packed into the same elements (element 0 holds X[0] and X[N/2], every other element
// one complex value, in the order of RealFrequencyOfPosition). A real pass splits the problem
// into a real transform of size N/2 (the even frequencies, already in the sample layout of that
// size in the first half) and a complex transform of size N/4 (the frequencies 4m + 1, in the
// second half), so no level reorders anything. Only the FFT library's own .cpp files include
// this header.
#pragma once

#include "core3d/fft/FftComplexKernels.h"

namespace Qelvane::FftDetail {

// Forward: sample layout in, packed spectrum out. Inverse: packed spectrum in, sample layout out;
// the complex terms weigh 1, so a forward spectrum comes back only after the real scaling.
template <class L> struct TRealKernels : TKernelFamily<TRealKernels<L>, L> {
  using Family = TKernelFamily<TRealKernels<L>, L>;
  using E = typename L::Element;
  using V = typename L::Value;
  using C = TComplexValue<L>;
  using Complex = TComplexKernels<L>;
  using Passes = TPasses<L>;

  // With (p, q) = element k and (r, s) = element k + N/4: element k becomes (p + q, r + s) and
  // element k + N/4 becomes ((p − q) + i·(r − s))·w^k.
  struct TForwardButterfly {
    template <class W>
    [[gnu::always_inline]] static inline void Run(E *a, std::uint32_t q, const W &w) {
      const V p = L::Re(a[0]), pp = L::Im(a[0]), r = L::Re(a[q]), s = L::Im(a[q]);
      L::Set(a[0], p + pp, r + s);
      const C z = w.Times(C{p - pp, r - s});
      L::Set(a[q], z.re, z.im);
    }
  };

  // With (P, Q) = element k and D = (element k + N/4)·w^-k: element k becomes (P + re D,
  // P − re D) and element k + N/4 becomes (Q + im D, Q − im D).
  struct TInverseButterfly {
    template <class W>
    [[gnu::always_inline]] static inline void Run(E *a, std::uint32_t q, const W &w) {
      const V p = L::Re(a[0]), pp = L::Im(a[0]);
      const C d = w.TimesConjugate(C{L::Re(a[q]), L::Im(a[q])});
      L::Set(a[0], p + d.re, p - d.re);
      L::Set(a[q], pp + d.im, pp - d.im);
    }
  };

  template <std::uint32_t N> [[gnu::always_inline]] static inline void ForwardInline(E *a) {
    if constexpr (N == 2) {
      const V x0 = L::Re(a[0]), x1 = L::Im(a[0]);
      L::Set(a[0], x0 + x1, x0 - x1);
    } else if constexpr (N == 4) {
      TForwardButterfly::Run(a, 1, TUnitTwiddle{});
      ForwardInline<2>(a);
    } else {
      Passes::template PassOfSize<N, TForwardButterfly>(a);
      Family::template Forward<N / 2>(a);
      Complex::template Forward<N / 4>(a + N / 4);
    }
  }

  template <std::uint32_t N> [[gnu::always_inline]] static inline void InverseInline(E *a) {
    if constexpr (N == 2) {
      ForwardInline<2>(a);
    } else if constexpr (N == 4) {
      ForwardInline<2>(a);
      TInverseButterfly::Run(a, 1, TUnitTwiddle{});
    } else {
      Family::template Inverse<N / 2>(a);
      Complex::template Inverse<N / 4>(a + N / 4);
      Passes::template PassOfSize<N, TInverseButterfly>(a);
    }
  }
};

} // namespace Qelvane::FftDetail
