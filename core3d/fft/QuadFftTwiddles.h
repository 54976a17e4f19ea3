// The twiddle factors of the four-lane FFT passes: for each size N from 16 to 8192, the powers
// w^1, w^2, ... of w = cos(2π/N) + i·sin(2π/N), each already repeated in the four lanes so that a
// pass multiplies four sequences by the same factor with plain vector products. Sizes up to 512
// hold N/4 − 1 powers; from 1024 on only N/8 − 1, the big passes taking the rest by the
// quarter-wave symmetry (w^(N/4 − m) is w^m with cosine and sine exchanged). Entry 1 of the
// 16-table, sqrt(1/2) in both parts, is also the constant of the size-8 kernels.
//
// Every value is the float nearest the exact cosine or sine; the tables are constants of the
// program, built at compile time, so they exist before any static constructor runs.
#pragma once

#include "core3d/fft/FftQuadComplex.h"

#include <array>
#include <cstdint>

namespace Qelvane {

// Powers held by the twiddle table of size N: N/4 − 1 up to 512, N/8 − 1 above.
constexpr std::uint32_t QuadFftTwiddleCount(std::uint32_t n) {
  return n <= 512 ? n / 4 - 1 : n / 8 - 1;
}

// Entry j holds w^(j + 1) of the table's size in every lane.
extern const std::array<TFftQuadComplex, QuadFftTwiddleCount(16)> QuadFftTwiddles16;
extern const std::array<TFftQuadComplex, QuadFftTwiddleCount(32)> QuadFftTwiddles32;
extern const std::array<TFftQuadComplex, QuadFftTwiddleCount(64)> QuadFftTwiddles64;
extern const std::array<TFftQuadComplex, QuadFftTwiddleCount(128)> QuadFftTwiddles128;
extern const std::array<TFftQuadComplex, QuadFftTwiddleCount(256)> QuadFftTwiddles256;
extern const std::array<TFftQuadComplex, QuadFftTwiddleCount(512)> QuadFftTwiddles512;
extern const std::array<TFftQuadComplex, QuadFftTwiddleCount(1024)> QuadFftTwiddles1024;
extern const std::array<TFftQuadComplex, QuadFftTwiddleCount(2048)> QuadFftTwiddles2048;
extern const std::array<TFftQuadComplex, QuadFftTwiddleCount(4096)> QuadFftTwiddles4096;
extern const std::array<TFftQuadComplex, QuadFftTwiddleCount(8192)> QuadFftTwiddles8192;

} // namespace Qelvane
