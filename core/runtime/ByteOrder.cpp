#include "core/runtime/ByteOrder.h"

#include <bit>
#include <cstring>
#include <istream>
#include <ostream>

namespace Qelvane {

namespace {

template <std::size_t Unit>
void CopySwappedUnits(void *destination, const void *source, std::size_t size) {
  auto *out = static_cast<unsigned char *>(destination);
  const auto *in = static_cast<const unsigned char *>(source);
  const std::size_t units = size / Unit;
  for (std::size_t u = 0; u < units; ++u) {
    unsigned char tmp[Unit];
    for (std::size_t i = 0; i < Unit; ++i) {
      tmp[i] = in[u * Unit + Unit - 1 - i];
    }
    // Through a temporary so that source and destination may be the same buffer.
    std::memcpy(out + u * Unit, tmp, Unit);
  }
}

} // namespace

void SwapBytes16(void *buffer, std::size_t size) {
  CopySwappedUnits<2>(buffer, buffer, size);
}
void SwapBytes32(void *buffer, std::size_t size) {
  CopySwappedUnits<4>(buffer, buffer, size);
}
void SwapBytes64(void *buffer, std::size_t size) {
  CopySwappedUnits<8>(buffer, buffer, size);
}

void CopySwapped16(void *destination, const void *source, std::size_t size) {
  CopySwappedUnits<2>(destination, source, size);
}
void CopySwapped32(void *destination, const void *source, std::size_t size) {
  CopySwappedUnits<4>(destination, source, size);
}
void CopySwapped64(void *destination, const void *source, std::size_t size) {
  CopySwappedUnits<8>(destination, source, size);
}

void WriteBigEndian32(std::ostream &stream, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    stream.put(static_cast<char>(value >> shift));
  }
}

void WriteBigEndian64(std::ostream &stream, std::uint64_t value) {
  for (int shift = 56; shift >= 0; shift -= 8) {
    stream.put(static_cast<char>(value >> shift));
  }
}

std::uint32_t ReadBigEndian32(std::istream &stream) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    value = (value << 8) | static_cast<unsigned char>(stream.get());
  }
  return value;
}

std::uint64_t ReadBigEndian64(std::istream &stream) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) {
    const auto c = stream.get();
    if (!stream) {
      break;
    }
    value = (value << 8) | static_cast<unsigned char>(c);
  }
  return value;
}

double ReadBigEndianDouble(std::istream &stream) {
  return std::bit_cast<double>(ReadBigEndian64(stream));
}

} // namespace Qelvane
