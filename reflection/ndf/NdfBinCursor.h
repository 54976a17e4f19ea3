// The read position in one section of an NDF binary held in memory. Every field is copied out of
// the bytes at the cursor after one comparison against the section's end, so a damaged or hostile
// file (player profiles come from the user's folder) can never make the loader read outside the
// section: a read past the end throws ENdfBinMalformed naming the section and the offset.
#pragma once

#include "core/runtime/Exception.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Qelvane::NdfBin {

// A malformed NDF binary: a field, an index or an offset outside its section or table. Unlike a
// value that cannot be assigned, it stops the load.
class ENdfBinMalformed : public EException {
public:
  using EException::EException;
};

// Throws ENdfBinMalformed "NDFBin : section <tag> : <what> <value>".
[[noreturn]] void ThrowMalformed(std::uint32_t tag, const char *what, std::uint64_t value);

class TCursor {
public:
  TCursor() = default;
  // The bytes of the section of that tag.
  TCursor(const unsigned char *bytes, std::uint32_t size, std::uint32_t tag)
      : Bytes(bytes), Size(size), Tag(tag) {}

  bool AtEnd() const { return Position == Size; }
  std::uint32_t GetPosition() const { return Position; }
  std::uint32_t GetSize() const { return Size; }
  std::uint32_t GetTag() const { return Tag; }

  // The next count bytes, the cursor moved past them.
  const unsigned char *Take(std::uint32_t count) {
    if (count > Size - Position) {
      ThrowMalformed(Tag, "read past the end at offset", Position);
    }
    const unsigned char *at = Bytes + Position;
    Position += count;
    return at;
  }
  // The next field as its bytes lie in the file (little-endian).
  template <class T> T Read() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(&value, Take(sizeof(T)), sizeof(T));
    return value;
  }
  std::uint32_t ReadU32() { return Read<std::uint32_t>(); }
  // A u32 that must be below the limit (an index into a table of that size).
  std::uint32_t ReadIndex(std::uint32_t limit, const char *what) {
    const std::uint32_t value = ReadU32();
    if (value >= limit) {
      ThrowMalformed(Tag, what, value);
    }
    return value;
  }

private:
  const unsigned char *Bytes = nullptr;
  std::uint32_t Size = 0;
  std::uint32_t Position = 0;
  std::uint32_t Tag = 0;
};

} // namespace Qelvane::NdfBin
