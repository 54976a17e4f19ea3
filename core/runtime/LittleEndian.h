// Little-endian stores and loads of single values into byte buffers. Wire fields, saved records
// and every field of a file the engine reads are coded byte by byte with these, never by laying a
// struct over the bytes: the stored form then depends neither on the host's byte order nor on
// its padding and pointer widths. The bounded loads are for bytes that come from outside.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace Qelvane {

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

inline void StoreLittleEndian64(std::uint8_t *out, std::uint64_t value) {
  StoreLittleEndian32(out, static_cast<std::uint32_t>(value));
  StoreLittleEndian32(out + 4, static_cast<std::uint32_t>(value >> 32));
}

inline std::uint16_t LoadLittleEndian16(const std::uint8_t *in) {
  return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}

inline std::uint32_t LoadLittleEndian32(const std::uint8_t *in) {
  return std::uint32_t(in[0]) | (std::uint32_t(in[1]) << 8) | (std::uint32_t(in[2]) << 16) |
         (std::uint32_t(in[3]) << 24);
}

inline std::uint64_t LoadLittleEndian64(const std::uint8_t *in) {
  return std::uint64_t(LoadLittleEndian32(in)) | (std::uint64_t(LoadLittleEndian32(in + 4)) << 32);
}

inline void StoreLittleEndianFloat(std::uint8_t *out, float value) {
  StoreLittleEndian32(out, std::bit_cast<std::uint32_t>(value));
}

inline float LoadLittleEndianFloat(const std::uint8_t *in) {
  return std::bit_cast<float>(LoadLittleEndian32(in));
}

namespace Detail {

// Whether `width` bytes from `offset` lie inside `size` bytes, without overflowing.
constexpr bool FieldFits(std::size_t size, std::size_t offset, std::size_t width) {
  return offset <= size && size - offset >= width;
}

template <class T, T (*Load)(const std::uint8_t *)>
bool LoadBounded(const std::uint8_t *bytes, std::size_t size, std::size_t offset, T &out) {
  if (!FieldFits(size, offset, sizeof(T))) {
    return false;
  }
  out = Load(bytes + offset);
  return true;
}

} // namespace Detail

// Bounded loads: the field at `offset` of `size` bytes into `out`; false, and `out` untouched,
// when the field does not lie wholly inside.
inline bool LoadLittleEndian16(const std::uint8_t *bytes, std::size_t size, std::size_t offset,
                               std::uint16_t &out) {
  return Detail::LoadBounded<std::uint16_t, LoadLittleEndian16>(bytes, size, offset, out);
}
inline bool LoadLittleEndian32(const std::uint8_t *bytes, std::size_t size, std::size_t offset,
                               std::uint32_t &out) {
  return Detail::LoadBounded<std::uint32_t, LoadLittleEndian32>(bytes, size, offset, out);
}
inline bool LoadLittleEndian64(const std::uint8_t *bytes, std::size_t size, std::size_t offset,
                               std::uint64_t &out) {
  return Detail::LoadBounded<std::uint64_t, LoadLittleEndian64>(bytes, size, offset, out);
}

} // namespace Qelvane
