// The argument of the FFT operations that are reached without naming a size in the code: an array
// and its element count. The per-size operations of the size tables read only the data; the
// entry points that choose the size themselves derive it from the count. A four-array argument
// is four of them in a row, array j feeding or receiving lane j.
#pragma once

#include <cstdint>

namespace Qelvane {

struct TFftArrayRef {
  // The first element: four-lane elements (TFftQuadComplex) for the size tables, one-lane
  // elements (TFftComplex) for the natural-order and batch entries.
  void *data;
  // Number of elements.
  std::uint32_t count;
};

// log2 of the largest size of the kernels, 8192.
inline constexpr std::uint32_t FftMaxLog2Size = 13;
// Slots of a size table: slot k holds the operation of size 2^k, slot 0 none.
inline constexpr std::uint32_t FftSizeTableSlots = FftMaxLog2Size + 1;

// The size index of an element count, the index of its highest set bit: log2 of a power of two
// from 2 to 8192, 0 for any other count (which no kernel serves).
constexpr std::uint32_t FftSizeIndex(std::uint32_t count) {
  if (count < 2 || count > (1u << FftMaxLog2Size) || (count & (count - 1)) != 0) {
    return 0;
  }
  return std::uint32_t(31 - __builtin_clz(count));
}

} // namespace Qelvane
