// The growing byte buffer the NDF binary writer fills: records, tables and tries are appended
// field by field as their little-endian bytes, and offsets reserved earlier are patched once the
// bytes they point at are known.
#pragma once

#include "core/runtime/QelString.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace Qelvane::NdfBin {

class TByteSink {
public:
  // An empty buffer with room for the given number of bytes.
  explicit TByteSink(std::size_t capacity = 0) { Bytes.reserve(capacity); }

  // Appends the bytes.
  void Append(const void *bytes, std::size_t count) {
    const auto *first = static_cast<const unsigned char *>(bytes);
    Bytes.insert(Bytes.end(), first, first + count);
  }
  // Appends a plain value as its bytes.
  template <class T> void AppendValue(const T &value) {
    static_assert(std::is_trivially_copyable_v<T>, "only plain values are copied as bytes");
    Append(&value, sizeof value);
  }
  void AppendU32(std::uint32_t value) { AppendValue(value); }
  // A name entry: the byte count (u32), then the bytes.
  void AppendNameEntry(const TQelString<char> &text) {
    AppendU32(static_cast<std::uint32_t>(text.length()));
    Append(text.c_str(), text.length());
  }
  // Appends count zero bytes and answers where they start.
  std::size_t Reserve(std::size_t count) {
    const std::size_t offset = Bytes.size();
    Bytes.resize(offset + count);
    return offset;
  }
  // Overwrites four bytes at the offset.
  void PatchU32(std::size_t offset, std::uint32_t value) {
    std::memcpy(Bytes.data() + offset, &value, sizeof value);
  }

  const unsigned char *data() const { return Bytes.data(); }
  std::size_t size() const { return Bytes.size(); }

private:
  std::vector<unsigned char> Bytes;
};

} // namespace Qelvane::NdfBin
