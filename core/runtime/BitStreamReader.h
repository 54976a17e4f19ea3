// The reader of the engine's bit streams: bits packed least significant first into little-endian
// 32-bit words, as the texture and mesh codecs write them. Codec inputs come from files a user can
// replace, so the reader never loads a byte past the data it was given: a read past the end gives
// zero bits and sets the sticky Overrun flag, which each codec checks at the end of a block or a
// section and then treats the data as corrupt.
#pragma once

#include "core/runtime/LittleEndian.h"

#include <cstdint>

namespace Qelvane {

class TBitStreamReader {
public:
  // An empty stream: every read overruns.
  TBitStreamReader() = default;
  // Reads `totalBits` bits at `data`, from bit `startBit` (see Initialise).
  TBitStreamReader(const void *data, std::uint32_t totalBits, std::uint32_t startBit = 0) {
    Initialise(data, totalBits, startBit);
  }

  // Restarts over the first ceil(totalBits / 8) bytes at `data` (nothing beyond them is read,
  // whatever the word layout), at bit `startBit`; a start past the end overruns at once.
  void Initialise(const void *data, std::uint32_t totalBits, std::uint32_t startBit = 0);

  // The next `count` bits (0 to 31; 0 gives 0 and moves nothing), the first bit in bit 0. Bits
  // past the end read as zero, set Overrun and leave the position at the end.
  std::uint32_t Read(unsigned count) {
    const std::uint32_t start = Position_;
    const std::uint64_t end = std::uint64_t(start) + count;
    if (end >= FastEnd) {
      return ReadNearEnd(count);
    }
    // Two whole words lie at the current one: one unaligned 64-bit load serves any count.
    const std::uint64_t window = LoadLittleEndian64(Data + (start >> 5) * 4);
    Position_ = std::uint32_t(end);
    return std::uint32_t((window >> (start & 31)) & ((std::uint64_t(1) << count) - 1));
  }

  // Moves `count` bits on; past the end it stops at the end and sets Overrun.
  void Skip(std::uint32_t count);

  // Bits read or skipped since the start of the data (not since the start bit).
  std::uint32_t Position() const { return Position_; }
  // Bits between the position and the end of the data.
  std::uint32_t BitsLeft() const { return TotalBits - Position_; }
  // Whether any read or skip asked for bits past the end since Initialise.
  bool Overrun() const { return Overrun_; }

private:
  // Read where the 64-bit window would pass the data: byte by byte, with the overrun rule.
  std::uint32_t ReadNearEnd(unsigned count);

  const std::uint8_t *Data = nullptr;
  std::uint32_t TotalBits = 0;
  std::uint32_t Position_ = 0;
  // Reads ending before this bit take the fast path: it lies inside the data, and two whole
  // words are readable from the word of any position before it (a read of 0 bits ending at it
  // would start in the last whole word).
  std::uint32_t FastEnd = 0;
  bool Overrun_ = false;
};

} // namespace Qelvane
