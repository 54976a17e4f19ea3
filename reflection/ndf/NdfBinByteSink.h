// The growing byte buffer the NDF binary writer fills: records, tables and tries are appended
// field by field as their little-endian bytes, and offsets reserved earlier are patched once the
// bytes they point at are known.
#pragma once

#include "core/runtime/QelString.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace Qelvane::NdfBin {

class TByteSink {
public:
  // An empty buffer with room for the given number of bytes.
  explicit TByteSink(std::size_t capacity = 0) {
    if (capacity != 0) {
      Grow(capacity);
    }
  }
  TByteSink(const TByteSink &) = delete;
  TByteSink &operator=(const TByteSink &) = delete;

  // Appends the bytes.
  void Append(const void *bytes, std::size_t count) {
    if (count > Capacity - Size) {
      Grow(count);
    }
    if (count != 0) {
      std::memcpy(Bytes.get() + Size, bytes, count);
      Size += count;
    }
  }
  // Appends a plain value as its bytes. Records are written a field at a time: the room check and
  // a copy of known size stay inline, only growing leaves them.
  template <class T> void AppendValue(const T &value) {
    static_assert(std::is_trivially_copyable_v<T>, "only plain values are copied as bytes");
    if (sizeof value > Capacity - Size) {
      Grow(sizeof value);
    }
    std::memcpy(Bytes.get() + Size, &value, sizeof value);
    Size += sizeof value;
  }
  void AppendU32(std::uint32_t value) { AppendValue(value); }
  // A name entry: the byte count (u32), then the bytes.
  void AppendNameEntry(const TQelString<char> &text) {
    AppendU32(static_cast<std::uint32_t>(text.length()));
    Append(text.c_str(), text.length());
  }
  // Appends count zero bytes and answers where they start.
  std::size_t Reserve(std::size_t count) {
    if (count > Capacity - Size) {
      Grow(count);
    }
    const std::size_t offset = Size;
    if (count != 0) {
      std::memset(Bytes.get() + Size, 0, count);
      Size += count;
    }
    return offset;
  }
  // Overwrites four bytes at the offset.
  void PatchU32(std::size_t offset, std::uint32_t value) {
    std::memcpy(Bytes.get() + offset, &value, sizeof value);
  }

  const unsigned char *data() const { return Bytes.get(); }
  std::size_t size() const { return Size; }

private:
  // Room for count more bytes: at least double the capacity, so that appending stays linear.
  [[gnu::noinline]] void Grow(std::size_t count) {
    const std::size_t capacity = std::max(Size + count, 2 * Capacity);
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[capacity]);
    if (Size != 0) {
      std::memcpy(bytes.get(), Bytes.get(), Size);
    }
    Bytes = std::move(bytes);
    Capacity = capacity;
  }

  std::unique_ptr<unsigned char[]> Bytes;
  std::size_t Size = 0;
  std::size_t Capacity = 0;
};

} // namespace Qelvane::NdfBin
