// Little-endian stores and loads of single values into byte buffers. Command fields are coded
// byte by byte so that their wire form never depends on the host's byte order or layout.
#pragma once

#include <bit>
#include <cstdint>

namespace Qelvane::IA {

inline void StoreLittleEndian16(std::uint8_t *out, std::uint16_t value) {
  out[0] = static_cast<std::uint8_t>(value);
  out[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void StoreLittleEndian32(std::uint8_t *out, std::uint32_t value) {
  out[0] = static_cast<std::uint8_t>(value);
  out[1] = static_cast<std::uint8_t>(value >> 8);
  out[2] = static_cast<std::uint8_t>(value >> 16);
  out[3] = static_cast<std::uint8_t>(value >> 24);
}

inline std::uint16_t LoadLittleEndian16(const std::uint8_t *in) {
  return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}

inline std::uint32_t LoadLittleEndian32(const std::uint8_t *in) {
  return std::uint32_t(in[0]) | (std::uint32_t(in[1]) << 8) | (std::uint32_t(in[2]) << 16) |
         (std::uint32_t(in[3]) << 24);
}

inline void StoreLittleEndianFloat(std::uint8_t *out, float value) {
  StoreLittleEndian32(out, std::bit_cast<std::uint32_t>(value));
}

inline float LoadLittleEndianFloat(const std::uint8_t *in) {
  return std::bit_cast<float>(LoadLittleEndian32(in));
}

} // namespace Qelvane::IA
