// Which frequency each position of a scrambled FFT spectrum holds. The forward transforms leave
// their spectra in a fixed scrambled order and the inverse transforms read that order, so nothing
// is ever reordered: the natural-order entry points gather and scatter through these tables, and
// the water simulation evaluates its spectrum straight into the order the inverse reads (the
// complex table of one axis's size, the real table of the other's). A frequency f of size N
// stands for the wave number ((f + N/2) mod N) − N/2.
//
// Complex order phi_N: the first half holds the even frequencies in the order of size N/2, the
// third quarter the frequencies 4m + 1 and the last quarter 4m − 1 (mod N), m in the order of
// size N/4. Real order psi_N, over the N float positions of a packed real spectrum: positions 0
// and 1 hold X[0] and X[N/2]; the first half the even frequencies in the real order of size N/2,
// the second half two positions per frequency 4m + 1, m in the complex order of size N/4.
//
// All tables are built at compile time, so they exist before any static constructor runs.
#pragma once

#include <cstdint>

namespace Qelvane {

// phi_N(p): the frequency at position p of a scrambled complex spectrum of size N (a power of
// two, p < N).
constexpr std::uint32_t ComplexFrequencyOfPosition(std::uint32_t p, std::uint32_t n) {
  if (n <= 2) {
    return p;
  }
  const std::uint32_t half = n / 2;
  if (p < half) {
    return 2 * ComplexFrequencyOfPosition(p, half);
  }
  p -= half;
  const std::uint32_t quarter = n / 4;
  if (p < quarter) {
    return 4 * ComplexFrequencyOfPosition(p, quarter) + 1;
  }
  return (4 * ComplexFrequencyOfPosition(p - quarter, quarter) - 1) & (n - 1);
}

// psi_N(p): the frequency at float position p of a packed real spectrum of size N (p < N); may
// exceed N/2, standing for the conjugate of X[N − f].
constexpr std::uint32_t RealFrequencyOfPosition(std::uint32_t p, std::uint32_t n) {
  if (n <= 2) {
    return p;
  }
  const std::uint32_t half = n / 2;
  if (p < half) {
    return 2 * RealFrequencyOfPosition(p, half);
  }
  return 4 * ComplexFrequencyOfPosition((p - half) / 2, n / 4) + 1;
}

// Writes N values congruent to the complex order modulo N, frequency f scaled by the stride and
// moved by the offset (values wrap below zero: read them as signed), in one sweep without masks.
constexpr void GenerateComplexFrequencies(std::uint32_t *out, std::uint32_t n, std::int32_t stride,
                                          std::int32_t offset) {
  if (n <= 1) {
    out[0] = std::uint32_t(offset);
    return;
  }
  for (;;) {
    if (n == 2) {
      out[1] = std::uint32_t(offset + stride);
      out[0] = std::uint32_t(offset);
      return;
    }
    GenerateComplexFrequencies(out, n / 2, 2 * stride, offset);
    out += n / 2;
    GenerateComplexFrequencies(out, n / 4, 4 * stride, offset + stride);
    out += n / 4;
    offset -= stride;
    stride *= 4;
    n /= 4;
    if (n == 1) {
      out[0] = std::uint32_t(offset);
      return;
    }
  }
}

// The complex order of size N into the table's N entries.
constexpr void FillComplexFrequencyTable(std::uint32_t *table, std::uint32_t n) {
  GenerateComplexFrequencies(table, n, 1, 0);
  for (std::uint32_t p = 0; p < n; ++p) {
    table[p] &= n - 1;
  }
}

// The real order of size N into the table's N entries, level by level as its recursion reads:
// the first half is the real order of size N/2 doubled, the second half the complex order of
// size N/4 as 4m + 1, each value twice.
constexpr void FillRealFrequencyTable(std::uint32_t *table, std::uint32_t n) {
  if (n <= 2) {
    for (std::uint32_t p = 0; p < n; ++p) {
      table[p] = p;
    }
    return;
  }
  FillRealFrequencyTable(table, n / 2);
  for (std::uint32_t p = 0; p < n / 2; ++p) {
    table[p] *= 2;
  }
  // The complex order of size N/4 goes into the first quarter of the second half, then spreads
  // from the back, where no value is overwritten before it is read.
  std::uint32_t *second = table + n / 2;
  FillComplexFrequencyTable(second, n / 4);
  for (std::uint32_t m = n / 4; m-- > 0;) {
    second[2 * m] = second[2 * m + 1] = 4 * second[m] + 1;
  }
}

class TFftFrequencyTables {
public:
  // log2 of the largest transform size, 8192.
  static constexpr std::uint32_t MaxLog2Size = 13;
  // Entries of the complex storage: the table of size N sits at entries N to 2N − 1.
  static constexpr std::uint32_t ComplexStorageSize = 2u << MaxLog2Size;
  // Entries of the real storage: the table of size N sits at entries N − 2 to 2N − 3.
  static constexpr std::uint32_t RealStorageSize = (2u << MaxLog2Size) - 2;

  // Every table of every size from 2 to 8192.
  constexpr TFftFrequencyTables() {
    for (std::uint32_t k = 1; k <= MaxLog2Size; ++k) {
      FillComplexFrequencyTable(ComplexStorage + (1u << k), 1u << k);
    }
    for (std::uint32_t k = 1; k <= MaxLog2Size; ++k) {
      FillRealFrequencyTable(RealStorage + (1u << k) - 2, 1u << k);
    }
    for (std::uint32_t k = 1; k <= MaxLog2Size; ++k) {
      ComplexTables[k] = ComplexStorage + (1u << k);
      RealTables[k] = RealStorage + (1u << k) - 2;
    }
  }

  // The complex order of size 2^k (2^k entries); null for k = 0 and for k above 13.
  const std::uint32_t *GetComplexFrequencies(std::uint32_t k) const {
    return k <= MaxLog2Size ? ComplexTables[k] : nullptr;
  }
  // The real order of size 2^k (2^k entries); null for k = 0 and for k above 13.
  const std::uint32_t *GetRealFrequencies(std::uint32_t k) const {
    return k <= MaxLog2Size ? RealTables[k] : nullptr;
  }

private:
  std::uint32_t ComplexStorage[ComplexStorageSize] = {};
  std::uint32_t RealStorage[RealStorageSize] = {};
  const std::uint32_t *ComplexTables[MaxLog2Size + 1] = {};
  const std::uint32_t *RealTables[MaxLog2Size + 1] = {};
};

// The program's frequency tables.
extern const TFftFrequencyTables FftFrequencyTables;

} // namespace Qelvane
