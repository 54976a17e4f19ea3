#include "core/runtime/BitStreamReader.h"

#include <algorithm>

namespace Qelvane {

namespace {

constexpr std::uint32_t kReaderByteBits = 8;
constexpr std::uint32_t kReaderWordBits = 32;

} // namespace

void TBitStreamReader::Initialise(const void *data, std::uint32_t totalBits,
                                  std::uint32_t startBit) {
  Data = static_cast<const std::uint8_t *>(data);
  TotalBits = totalBits;
  Overrun_ = startBit > totalBits;
  Position_ = std::min(startBit, totalBits);
  // The window at word w needs bytes 4w to 4w + 7; a read ending at or before 32 (words - 1)
  // starts in a word w <= words - 2.
  const std::uint64_t bytes = (std::uint64_t(totalBits) + kReaderByteBits - 1) / kReaderByteBits;
  const std::uint64_t wholeWords = bytes / (kReaderWordBits / kReaderByteBits);
  const std::uint64_t windowEnd = wholeWords >= 2 ? (wholeWords - 1) * kReaderWordBits : 0;
  FastEnd = std::uint32_t(std::min<std::uint64_t>(windowEnd, totalBits));
}

std::uint32_t TBitStreamReader::ReadNearEnd(unsigned count) {
  const std::uint32_t start = Position_;
  const std::uint64_t wanted = std::uint64_t(start) + count;
  const std::uint32_t end = std::uint32_t(std::min<std::uint64_t>(wanted, TotalBits));
  if (wanted > TotalBits) {
    Overrun_ = true;
  }
  Position_ = end;
  if (end == start) {
    return 0;
  }
  // Only the bytes that hold bits [start, end) are touched.
  const std::uint32_t first = start / kReaderByteBits;
  const std::uint32_t last = (end - 1) / kReaderByteBits;
  std::uint64_t window = 0;
  for (std::uint32_t i = first; i <= last; ++i) {
    window |= std::uint64_t(Data[i]) << ((i - first) * kReaderByteBits);
  }
  const std::uint32_t taken = end - start;
  return std::uint32_t((window >> (start % kReaderByteBits)) & ((std::uint64_t(1) << taken) - 1));
}

void TBitStreamReader::Skip(std::uint32_t count) {
  const std::uint64_t wanted = std::uint64_t(Position_) + count;
  if (wanted > TotalBits) {
    Overrun_ = true;
    Position_ = TotalBits;
  } else {
    Position_ = std::uint32_t(wanted);
  }
}

} // namespace Qelvane
