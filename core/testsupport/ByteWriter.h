// The one way tests and fuzz seeds lay out binary fixtures by hand: little-endian fields, ASCII
// tags, padding and offsets patched in once known, as the readers under test expect them. Reading
// and changing single fields of such bytes (Field, SetField) goes through the same little-endian
// coding, never through a struct laid over the bytes.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/LittleEndian.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace Qelvane {
class TMemoryStream;
}

namespace Qelvane::TestSupport {

using TBytes = std::vector<std::uint8_t>;

class TByteWriter {
public:
  // Appends one value, least significant byte first.
  TByteWriter &U8(std::uint8_t value);
  TByteWriter &U16(std::uint16_t value);
  TByteWriter &U32(std::uint32_t value);
  TByteWriter &U64(std::uint64_t value);
  // Appends the float's IEEE bits as a U32.
  TByteWriter &Float(float value);
  // Appends the characters of the text as they stand, without a terminator ("TGU1": 4 bytes).
  TByteWriter &Tag(const char *text);
  // Appends bytes.
  TByteWriter &Append(const TBytes &bytes);
  TByteWriter &Append(const void *bytes, std::size_t count);
  // Appends `count` zero bytes.
  TByteWriter &Zeros(std::size_t count);
  // Appends zero bytes up to the next multiple of 4 bytes.
  TByteWriter &PadTo4();
  // Overwrites the 4 bytes at `offset` (already written) with the value; throws
  // std::out_of_range when they are not all written yet.
  TByteWriter &PatchU32At(std::size_t offset, std::uint32_t value);

  // Bytes written so far: the offset of the next field.
  std::size_t Size() const { return Bytes_.size(); }
  const TBytes &Bytes() const { return Bytes_; }
  // A new memory stream holding exactly the bytes, at position 0.
  refptr<TMemoryStream> Stream() const;

private:
  TBytes Bytes_;
};

// A new memory stream holding exactly the bytes (a read past them is caught by the sanitizers).
refptr<TMemoryStream> MemoryStreamOf(const TBytes &bytes);

// The little-endian unsigned field of sizeof(T) bytes at `offset`; throws std::out_of_range when
// it passes the end.
template <class T> T Field(const TBytes &bytes, std::size_t offset) {
  static_assert(std::is_unsigned_v<T> && sizeof(T) <= 8, "fields are unsigned integers");
  if (!Detail::FieldFits(bytes.size(), offset, sizeof(T))) {
    throw std::out_of_range("Field: past the end of the bytes");
  }
  const std::uint8_t *at = bytes.data() + offset;
  if constexpr (sizeof(T) == 1) {
    return *at;
  } else if constexpr (sizeof(T) == 2) {
    return LoadLittleEndian16(at);
  } else if constexpr (sizeof(T) == 4) {
    return LoadLittleEndian32(at);
  } else {
    return LoadLittleEndian64(at);
  }
}

// Sets that field to the value.
template <class T> void SetField(TBytes &bytes, std::size_t offset, T value) {
  static_assert(std::is_unsigned_v<T> && sizeof(T) <= 8, "fields are unsigned integers");
  if (!Detail::FieldFits(bytes.size(), offset, sizeof(T))) {
    throw std::out_of_range("SetField: past the end of the bytes");
  }
  std::uint8_t *at = bytes.data() + offset;
  if constexpr (sizeof(T) == 1) {
    *at = value;
  } else if constexpr (sizeof(T) == 2) {
    StoreLittleEndian16(at, value);
  } else if constexpr (sizeof(T) == 4) {
    StoreLittleEndian32(at, value);
  } else {
    StoreLittleEndian64(at, value);
  }
}

} // namespace Qelvane::TestSupport
