// Scaling and element-wise products of spectra written over a lane type: what goes with the
// unnormalised transforms (a spectrum scaled by 1/N comes back as the input through the inverse;
// a product of two forward spectra goes back as their cyclic convolution). Every element holds
// one whole frequency, so none of these depends on the scrambled order. Only the FFT library's
// own .cpp files include this header.
#pragma once

#include "core3d/fft/FftLanes.h"

#include <cstdint>

namespace Qelvane::FftDetail {

template <class L> struct TScalingKernels {
  using E = typename L::Element;
  using V = typename L::Value;

  [[gnu::always_inline]] static inline void ScaleElement(E &e, V f) {
    L::Set(e, L::Re(e) * f, L::Im(e) * f);
  }

  // Every part of count elements times the factor, four elements per iteration, then the rest.
  static void ScaleBlocks(E *a, std::uint32_t count, float factor) {
    const V f = L::Broadcast(factor);
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
      ScaleElement(a[i], f);
      ScaleElement(a[i + 1], f);
      ScaleElement(a[i + 2], f);
      ScaleElement(a[i + 3], f);
    }
    for (; i < count; ++i) {
      ScaleElement(a[i], f);
    }
  }

  // A packed real spectrum of vectorCount parts (N for size N ≥ 4): element 0 times f, every
  // other element times 2f.
  static void RealScaleBlocks(E *a, std::uint32_t vectorCount, float factor) {
    ScaleElement(a[0], L::Broadcast(factor));
    ScaleBlocks(a + 1, vectorCount / 2 - 1, 2 * factor);
  }

  // a[k] = a[k]·b[k] for count elements, neither conjugated.
  static void MultiplyBlocks(E *a, const E *b, std::uint32_t count) {
    for (std::uint32_t k = 0; k < count; ++k) {
      const V ar = L::Re(a[k]), ai = L::Im(a[k]), br = L::Re(b[k]), bi = L::Im(b[k]);
      L::Set(a[k], ar * br - ai * bi, ar * bi + ai * br);
    }
  }

  // Element 0 of packed real spectra: X[0] and X[N/2] are real, two real products.
  [[gnu::always_inline]] static inline void MultiplyRealHead(E *a, const E *b) {
    L::Set(a[0], L::Re(a[0]) * L::Re(b[0]), L::Im(a[0]) * L::Im(b[0]));
  }
};

} // namespace Qelvane::FftDetail
