#include "core/runtime/Crc.h"

#include <array>

namespace Qelvane {

namespace {

// ECMA-182 polynomial, most significant bit first.
constexpr std::uint64_t kCrc64Polynomial = 0x42F0E1EBA9EA3693ull;
// The zlib polynomial 0x04C11DB7 written bit-reversed, for the right-shifting table.
constexpr std::uint32_t kCrc32ReflectedPolynomial = 0xEDB88320u;
// The ARC polynomial 0x8005 written bit-reversed.
constexpr std::uint16_t kCrc16ReflectedPolynomial = 0xA001u;

// All three tables are computed by the compiler: they are constant data, so no thread ever
// races to build them and no check needs a start-up step.
constexpr std::array<std::uint64_t, 256> MakeCrc64Table() {
  std::array<std::uint64_t, 256> table{};
  for (std::uint64_t i = 0; i < 256; ++i) {
    std::uint64_t remainder = i << 56;
    for (int bit = 0; bit < 8; ++bit) {
      remainder = (remainder & 0x8000000000000000ull) ? (remainder << 1) ^ kCrc64Polynomial
                                                      : remainder << 1;
    }
    table[i] = remainder;
  }
  return table;
}

template <typename T, T Polynomial> constexpr std::array<T, 256> MakeReflectedTable() {
  std::array<T, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    T remainder = static_cast<T>(i);
    for (int bit = 0; bit < 8; ++bit) {
      remainder = (remainder & 1u) ? static_cast<T>((remainder >> 1) ^ Polynomial)
                                   : static_cast<T>(remainder >> 1);
    }
    table[i] = remainder;
  }
  return table;
}

constexpr auto kCrc64Table = MakeCrc64Table();
constexpr auto kCrc32Table = MakeReflectedTable<std::uint32_t, kCrc32ReflectedPolynomial>();
constexpr auto kCrc16Table = MakeReflectedTable<std::uint16_t, kCrc16ReflectedPolynomial>();

std::uint32_t ReverseBits32(std::uint32_t v) {
  std::uint32_t r = 0;
  for (int bit = 0; bit < 32; ++bit) {
    r = (r << 1) | (v & 1u);
    v >>= 1;
  }
  return r;
}

std::uint16_t ReverseBits16(std::uint16_t v) {
  return static_cast<std::uint16_t>(ReverseBits32(v) >> 16);
}

std::uint32_t RunCrc32(std::uint32_t crc, const unsigned char *p, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    crc = (crc >> 8) ^ kCrc32Table[(crc ^ p[i]) & 0xFFu];
  }
  return crc;
}

std::uint16_t RunCrc16(std::uint16_t crc, const unsigned char *p, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    crc = static_cast<std::uint16_t>((crc >> 8) ^ kCrc16Table[(crc ^ p[i]) & 0xFFu]);
  }
  return crc;
}

} // namespace

std::uint64_t Crc64Update(const void *bytes, std::size_t count, std::uint64_t crc) {
  const auto *p = static_cast<const unsigned char *>(bytes);
  for (std::size_t i = 0; i < count; ++i) {
    crc = (crc << 8) ^ kCrc64Table[((crc >> 56) ^ p[i]) & 0xFFu];
  }
  return crc;
}

std::uint64_t Crc64(const void *bytes, std::size_t count) {
  return ~Crc64Update(bytes, count, ~std::uint64_t{0});
}

std::uint32_t Crc32(const void *bytes, std::size_t count) {
  if (bytes == nullptr) {
    return 0;
  }
  return ~RunCrc32(0xFFFFFFFFu, static_cast<const unsigned char *>(bytes), count);
}

std::uint32_t Crc32Continue(std::uint32_t previous, const void *bytes, std::size_t count) {
  if (bytes == nullptr) {
    return previous;
  }
  return ~RunCrc32(ReverseBits32(previous), static_cast<const unsigned char *>(bytes), count);
}

std::uint16_t Crc16(const void *bytes, std::size_t count) {
  if (bytes == nullptr) {
    return 0;
  }
  return RunCrc16(0, static_cast<const unsigned char *>(bytes), count);
}

std::uint16_t Crc16Continue(std::uint16_t previous, const void *bytes, std::size_t count) {
  if (bytes == nullptr) {
    return previous;
  }
  return RunCrc16(ReverseBits16(previous), static_cast<const unsigned char *>(bytes), count);
}

} // namespace Qelvane
