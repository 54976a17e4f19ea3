// The writer of the engine's bit streams: bits packed least significant first into little-endian
// 32-bit words, the layout TBitStreamReader reads. Codecs write whole words: a write clears the
// bits at and above the position in the current word before it ORs the value in, and spills into
// the next word by assignment, so the buffer needs no clearing first, and value bits above the
// written width are cleared by the next write (Align ends a stream clean). A write that would
// pass the capacity writes nothing and sets the sticky Overflowed flag, which the codec checks
// once it has written everything.
#pragma once

#include "core/runtime/LittleEndian.h"

#include <cstdint>

namespace Qelvane {

class TBitWriter {
public:
  // A writer with no room: every write overflows.
  TBitWriter() = default;
  // Writes into `words` (see Initialise).
  TBitWriter(void *words, std::uint32_t capacityBits, std::uint32_t startBit = 0) {
    Initialise(words, capacityBits, startBit);
  }

  // Restarts over the ceil(capacityBits / 32) whole words at `words` (any alignment), at bit
  // `startBit`; a start past the capacity overflows at once.
  void Initialise(void *words, std::uint32_t capacityBits, std::uint32_t startBit = 0) {
    Words = static_cast<std::uint8_t *>(words);
    Position_ = startBit;
    Overflowed_ = startBit > capacityBits;
    Limit = Overflowed_ ? 0 : capacityBits;
  }

  // Writes `count` bits of `value` (0 to 32) at the position, lowest first, and moves on by
  // `count`; value bits above `count` land past the position until the next write clears them.
  // Nothing is written once a write would pass the capacity.
  void Write(std::uint32_t value, unsigned count) {
    const std::uint64_t end = std::uint64_t(Position_) + count;
    // Writing nothing touches nothing (at the end, the word at the position lies outside).
    if (end >= Limit || count == 0) [[unlikely]] {
      if (end > Limit) {
        Overflowed_ = true;
        Limit = 0;
        return;
      }
      if (count == 0) {
        return;
      }
    }
    std::uint8_t *word = Words + (Position_ / kWordBits) * kWordBytes;
    const unsigned shift = Position_ % kWordBits;
    const std::uint32_t kept = LoadLittleEndian32(word) & ((std::uint32_t(1) << shift) - 1);
    StoreLittleEndian32(word, kept | (value << shift));
    if (shift + count > kWordBits) {
      // shift is above 0 here, so the shift below stays under 32.
      StoreLittleEndian32(word + kWordBytes, value >> (kWordBits - shift));
    }
    Position_ = std::uint32_t(end);
  }
  // Writes one bit.
  void WriteBit(bool bit) { Write(bit ? 1u : 0u, 1); }
  // Writes zero bits up to the next multiple of 32.
  void Align() { Write(0, (kWordBits - Position_ % kWordBits) % kWordBits); }

  // Bits from the start of the buffer to the position.
  std::uint32_t Position() const { return Position_; }
  // Whether a write was refused for want of room since Initialise.
  bool Overflowed() const { return Overflowed_; }

private:
  static constexpr unsigned kWordBits = 32;
  static constexpr unsigned kWordBytes = 4;

  std::uint8_t *Words = nullptr;
  // The capacity while the stream is sound; 0 once a write was refused, so that every later
  // write is refused by the same test.
  std::uint32_t Limit = 0;
  std::uint32_t Position_ = 0;
  bool Overflowed_ = false;
};

} // namespace Qelvane
