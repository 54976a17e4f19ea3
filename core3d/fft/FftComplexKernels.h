// The split-radix complex FFT written once over a lane type (FftLanes.h): a forward transform by
// decimation in frequency (pass, then the transform of size N/2 on the first half and of size N/4
// on each last quarter) and an inverse by decimation in time (the sub-transforms, then the pass).
// The twiddles are conjugate pairs (w^k for the third quarter, w^-k for the fourth), which leaves
// the spectrum in the order of ComplexFrequencyOfPosition. Every size is composed at compile
// time: small sizes are inlined into straight-line code, larger ones are separate functions that
// call the smaller ones directly. Only the FFT library's own .cpp files include this header.
#pragma once

#include "core3d/fft/FftLanes.h"
#include "core3d/fft/QuadFftTwiddles.h"

#include <cstdint>

namespace Qelvane::FftDetail {

// Sizes up to this one are inlined whole into the sizes that use them.
inline constexpr std::uint32_t InlineTransformSize = 32;
// Smallest size whose pass reads a half-length table (the big passes).
inline constexpr std::uint32_t BigPassSize = 1024;

// The twiddle table of size N (16 to 8192).
template <std::uint32_t N> inline const TFftQuadComplex *TwiddlesOfSize() {
  if constexpr (N == 16) {
    return QuadFftTwiddles16.data();
  } else if constexpr (N == 32) {
    return QuadFftTwiddles32.data();
  } else if constexpr (N == 64) {
    return QuadFftTwiddles64.data();
  } else if constexpr (N == 128) {
    return QuadFftTwiddles128.data();
  } else if constexpr (N == 256) {
    return QuadFftTwiddles256.data();
  } else if constexpr (N == 512) {
    return QuadFftTwiddles512.data();
  } else if constexpr (N == 1024) {
    return QuadFftTwiddles1024.data();
  } else if constexpr (N == 2048) {
    return QuadFftTwiddles2048.data();
  } else if constexpr (N == 4096) {
    return QuadFftTwiddles4096.data();
  } else {
    static_assert(N == 8192, "no twiddle table of this size");
    return QuadFftTwiddles8192.data();
  }
}

// sqrt(1/2), the value of w^(N/8) in both parts: entry 1 of the 16-table.
inline const TFftQuadComplex &SqrtHalfTwiddle() {
  return QuadFftTwiddles16[1];
}

// --- Twiddle factors of one butterfly ---------------------------------------------------------
// Times multiplies by w^k, TimesConjugate by w^-k. The factors 1 and sqrt(1/2)·(1 + i) have
// their own forms, without the products a general factor needs.

// One complex value of the lane type (templates take the lane type, not its value type, whose
// vector attributes a template argument would drop).
template <class L> struct TComplexValue { typename L::Value re, im; };

struct TUnitTwiddle {
  template <class C> static C Times(C z) { return z; }
  template <class C> static C TimesConjugate(C z) { return z; }
};

template <class L> struct TEighthTwiddle {
  using V = typename L::Value;
  using C = TComplexValue<L>;
  V h;
  C Times(C z) const { return {(z.re - z.im) * h, (z.re + z.im) * h}; }
  C TimesConjugate(C z) const { return {(z.re + z.im) * h, (z.im - z.re) * h}; }
};

template <class L> struct TTwiddle {
  using V = typename L::Value;
  using C = TComplexValue<L>;
  V c, s;
  C Times(C z) const { return {z.re * c - z.im * s, z.re * s + z.im * c}; }
  C TimesConjugate(C z) const { return {z.re * c + z.im * s, z.im * c - z.re * s}; }
};

// --- Passes -----------------------------------------------------------------------------------
// A pass of size N = 8n runs one butterfly for each k from 0 to N/4 − 1 over elements k, k + N/4,
// k + N/2 and k + 3N/4 (or, for the real passes, k and k + N/4). The butterfly type B has
// Run(a + k, N/4, w^k) for every twiddle form above.
template <class L> struct TPasses {
  using V = typename L::Value;

  // Full table of N/4 − 1 entries: element k ≥ 1 uses entry k − 1.
  template <class B, class E>
  [[gnu::always_inline]] static inline void Pass(E *a, const TFftQuadComplex *table,
                                                 std::uint32_t n) {
    const std::uint32_t q = 2 * n;
    B::Run(a, q, TUnitTwiddle{});
    for (std::uint32_t k = 1; k < q; ++k) {
      B::Run(a + k, q, TTwiddle<L>{L::TwiddleRe(table[k - 1]), L::TwiddleIm(table[k - 1])});
    }
  }

  // Half table of N/8 − 1 entries: element k and element N/4 − k share entry k − 1, the second
  // with cosine and sine exchanged; element N/8 uses sqrt(1/2).
  template <class B, class E>
  [[gnu::always_inline]] static inline void PassBig(E *a, const TFftQuadComplex *table,
                                                    std::uint32_t n) {
    const std::uint32_t q = 2 * n;
    B::Run(a, q, TUnitTwiddle{});
    B::Run(a + n, q, TEighthTwiddle<L>{L::TwiddleRe(SqrtHalfTwiddle())});
    for (std::uint32_t k = 1; k < n; ++k) {
      const V c = L::TwiddleRe(table[k - 1]), s = L::TwiddleIm(table[k - 1]);
      B::Run(a + k, q, TTwiddle<L>{c, s});
      B::Run(a + q - k, q, TTwiddle<L>{s, c});
    }
  }

  // The pass of size N: sizes 8 and 16 are the big pass's scheme on the 16-table (no loop left
  // once inlined), 32 to 512 read their full tables, larger sizes their half tables.
  template <std::uint32_t N, class B, class E>
  [[gnu::always_inline]] static inline void PassOfSize(E *a) {
    if constexpr (N >= 32 && N < BigPassSize) {
      Pass<B>(a, TwiddlesOfSize<N>(), N / 8);
    } else {
      PassBig<B>(a, TwiddlesOfSize<(N < 16 ? 16 : N)>(), N / 8);
    }
  }
};

// What a family of kernels K (complex or real) derives from its butterflies
// (K::TForwardButterfly, K::TInverseButterfly) and its compositions (K::ForwardInline<N>,
// K::InverseInline<N>): the passes over either kind of twiddle table, and one callable transform
// per size, inlined whole into its callers up to InlineTransformSize and out of line above.
template <class K, class L> struct TKernelFamily {
  using E = typename L::Element;

  static void ForwardPass(E *a, const TFftQuadComplex *table, std::uint32_t n) {
    TPasses<L>::template Pass<typename K::TForwardButterfly>(a, table, n);
  }
  static void ForwardPassBig(E *a, const TFftQuadComplex *table, std::uint32_t n) {
    TPasses<L>::template PassBig<typename K::TForwardButterfly>(a, table, n);
  }
  static void InversePass(E *a, const TFftQuadComplex *table, std::uint32_t n) {
    TPasses<L>::template Pass<typename K::TInverseButterfly>(a, table, n);
  }
  static void InversePassBig(E *a, const TFftQuadComplex *table, std::uint32_t n) {
    TPasses<L>::template PassBig<typename K::TInverseButterfly>(a, table, n);
  }

  template <std::uint32_t N> [[gnu::noinline]] static void ForwardOutOfLine(E *a) {
    K::template ForwardInline<N>(a);
  }
  template <std::uint32_t N> [[gnu::noinline]] static void InverseOutOfLine(E *a) {
    K::template InverseInline<N>(a);
  }

  // The forward transform of size N in place.
  template <std::uint32_t N> static inline void Forward(E *a) {
    if constexpr (N <= InlineTransformSize) {
      K::template ForwardInline<N>(a);
    } else {
      ForwardOutOfLine<N>(a);
    }
  }
  // The inverse transform of size N in place.
  template <std::uint32_t N> static inline void Inverse(E *a) {
    if constexpr (N <= InlineTransformSize) {
      K::template InverseInline<N>(a);
    } else {
      InverseOutOfLine<N>(a);
    }
  }
};

// Forward: natural order in, scrambled order out. Inverse: scrambled order in, natural order out.
template <class L> struct TComplexKernels : TKernelFamily<TComplexKernels<L>, L> {
  using Family = TKernelFamily<TComplexKernels<L>, L>;
  using E = typename L::Element;
  using V = typename L::Value;
  using C = TComplexValue<L>;

  [[gnu::always_inline]] static inline C Load(const E &e) { return {L::Re(e), L::Im(e)}; }
  [[gnu::always_inline]] static inline void Store(E &e, C z) { L::Set(e, z.re, z.im); }

  // a[k] = a0 + a2, a[k + q] = a1 + a3, a[k + 2q] = (t + i·u)·w^k, a[k + 3q] = (t − i·u)·w^-k,
  // with t = a0 − a2, u = a1 − a3 and q = N/4.
  struct TForwardButterfly {
    template <class W>
    [[gnu::always_inline]] static inline void Run(E *a, std::uint32_t q, const W &w) {
      const C a0 = Load(a[0]), a1 = Load(a[q]), a2 = Load(a[2 * q]), a3 = Load(a[3 * q]);
      const V tr = a0.re - a2.re, ti = a0.im - a2.im, ur = a1.re - a3.re, ui = a1.im - a3.im;
      Store(a[0], {a0.re + a2.re, a0.im + a2.im});
      Store(a[q], {a1.re + a3.re, a1.im + a3.im});
      Store(a[2 * q], w.Times(C{tr - ui, ti + ur}));
      Store(a[3 * q], w.TimesConjugate(C{tr + ui, ti - ur}));
    }
  };

  // With A = a2·w^-k, B = a3·w^k, s = A + B and d = A − B: a[k] = a0 + s, a[k + 2q] = a0 − s,
  // a[k + q] = a1 − i·d, a[k + 3q] = a1 + i·d.
  struct TInverseButterfly {
    template <class W>
    [[gnu::always_inline]] static inline void Run(E *a, std::uint32_t q, const W &w) {
      const C a0 = Load(a[0]), a1 = Load(a[q]);
      const C x = w.TimesConjugate(Load(a[2 * q])), y = w.Times(Load(a[3 * q]));
      const V sr = x.re + y.re, si = x.im + y.im, dr = x.re - y.re, di = x.im - y.im;
      Store(a[0], {a0.re + sr, a0.im + si});
      Store(a[2 * q], {a0.re - sr, a0.im - si});
      Store(a[q], {a1.re + di, a1.im - dr});
      Store(a[3 * q], {a1.re - di, a1.im + dr});
    }
  };

  using Passes = TPasses<L>;

  // --- Transforms -----------------------------------------------------------------------------

  template <std::uint32_t N> [[gnu::always_inline]] static inline void ForwardInline(E *a) {
    if constexpr (N == 2) {
      const V a0r = L::Re(a[0]), a0i = L::Im(a[0]), a1r = L::Re(a[1]), a1i = L::Im(a[1]);
      L::Set(a[0], a0r + a1r, a0i + a1i);
      L::Set(a[1], a0r - a1r, a0i - a1i);
    } else if constexpr (N == 4) {
      TForwardButterfly::Run(a, 1, TUnitTwiddle{});
      ForwardInline<2>(a);
    } else if constexpr (N > 4) {
      Passes::template PassOfSize<N, TForwardButterfly>(a);
      Family::template Forward<N / 2>(a);
      Family::template Forward<N / 4>(a + N / 2);
      Family::template Forward<N / 4>(a + 3 * N / 4);
    }
  }

  template <std::uint32_t N> [[gnu::always_inline]] static inline void InverseInline(E *a) {
    if constexpr (N == 2) {
      ForwardInline<2>(a);
    } else if constexpr (N == 4) {
      ForwardInline<2>(a);
      TInverseButterfly::Run(a, 1, TUnitTwiddle{});
    } else if constexpr (N > 4) {
      Family::template Inverse<N / 2>(a);
      Family::template Inverse<N / 4>(a + N / 2);
      Family::template Inverse<N / 4>(a + 3 * N / 4);
      Passes::template PassOfSize<N, TInverseButterfly>(a);
    }
  }
};

} // namespace Qelvane::FftDetail
