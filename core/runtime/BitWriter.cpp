#include "core/runtime/BitWriter.h"

#include "core/runtime/LittleEndian.h"

namespace Qelvane {

namespace {

constexpr unsigned kWriterWordBits = 32;
constexpr unsigned kWriterWordBytes = 4;

} // namespace

void TBitWriter::Initialise(void *words, std::uint32_t capacityBits, std::uint32_t startBit) {
  Words = static_cast<std::uint8_t *>(words);
  Capacity = capacityBits;
  Position_ = startBit;
  Overflowed_ = startBit > capacityBits;
}

void TBitWriter::Write(std::uint32_t value, unsigned count) {
  if (Overflowed_ || std::uint64_t(Position_) + count > Capacity) {
    Overflowed_ = true;
    return;
  }
  // Writing nothing must not touch the word at the position: at the capacity it lies outside.
  if (count == 0) {
    return;
  }
  std::uint8_t *word = Words + (Position_ / kWriterWordBits) * kWriterWordBytes;
  const unsigned shift = Position_ % kWriterWordBits;
  const std::uint32_t kept = LoadLittleEndian32(word) & ((std::uint32_t(1) << shift) - 1);
  StoreLittleEndian32(word, kept | (value << shift));
  if (shift + count > kWriterWordBits) {
    // shift is above 0 here, so the shift below stays under 32.
    StoreLittleEndian32(word + kWriterWordBytes, value >> (kWriterWordBits - shift));
  }
  Position_ += count;
}

void TBitWriter::Align() {
  Write(0, (kWriterWordBits - Position_ % kWriterWordBits) % kWriterWordBits);
}

} // namespace Qelvane
