// The writer of the engine's bit streams: bits packed least significant first into little-endian
// 32-bit words, the layout TBitStreamReader reads. Codecs write whole words: a write clears the
// bits at and above the position in the current word before it ORs the value in, and spills into
// the next word by assignment, so the buffer needs no clearing first, and value bits above the
// written width are cleared by the next write (Align ends a stream clean). A write that would
// pass the capacity writes nothing and sets the sticky Overflowed flag, which the codec checks
// once it has written everything.
#pragma once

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
  void Initialise(void *words, std::uint32_t capacityBits, std::uint32_t startBit = 0);

  // Writes `count` bits of `value` (0 to 32) at the position, lowest first, and moves on by
  // `count`; value bits above `count` land past the position until the next write clears them.
  // Nothing is written once a write would pass the capacity.
  void Write(std::uint32_t value, unsigned count);
  // Writes one bit.
  void WriteBit(bool bit) { Write(bit ? 1u : 0u, 1); }
  // Writes zero bits up to the next multiple of 32.
  void Align();

  // Bits from the start of the buffer to the position.
  std::uint32_t Position() const { return Position_; }
  // Whether a write was refused for want of room since Initialise.
  bool Overflowed() const { return Overflowed_; }

private:
  std::uint8_t *Words = nullptr;
  std::uint32_t Capacity = 0;
  std::uint32_t Position_ = 0;
  bool Overflowed_ = false;
};

} // namespace Qelvane
