// A 16-byte unique identifier naming maps, packs, profiles and online objects. Stored and sent
// as four 32-bit words; the text form is the four words in hexadecimal separated by ':'.
#pragma once

#include "core/runtime/HashWrap.h"

#include <cstdint>

namespace Qelvane {

template <typename C> class TQelString;

class TGUID {
public:
  // The empty identifier (all zero).
  TGUID() = default;
  TGUID(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3)
      : Words{w0, w1, w2, w3} {}
  TGUID(const TGUID &other) = default;
  TGUID &operator=(const TGUID &other) = default;

  // Back to the empty identifier.
  void Clear();
  // True for the all-zero value.
  bool IsEmpty() const;
  // A fresh random (version 4) identifier; stays empty when the platform gives no randomness.
  void Create();
  // XOR of the four words.
  std::uint32_t Hash() const;
  // Word 0 to 3.
  std::uint32_t GetWord(int index) const { return Words[index]; }

  // Parses "%x:%x:%x:%x"; a null string gives the empty identifier. Throws EException
  // "Wrong GUID Format" for a text longer than 35 characters or fewer than four fields.
  static TGUID FromText(const TQelString<char> &text);
  // The same over a C string (null allowed).
  static TGUID FromText(const char *text);

  bool operator==(const TGUID &other) const;
  bool operator!=(const TGUID &other) const { return !(*this == other); }
  // The words as unsigned numbers, first word first.
  bool operator<(const TGUID &other) const;

private:
  std::uint32_t Words[4] = {0, 0, 0, 0};
};

static_assert(sizeof(TGUID) == 16, "an identifier is stored as exactly 16 bytes");

namespace HashWrap {
// Identifiers key hash maps through the integer hash of their word XOR.
template <> struct default_hash<TGUID, void> {
  std::uint32_t operator()(const TGUID &id) const { return HashInteger32(id.Hash()); }
};
} // namespace HashWrap

} // namespace Qelvane
