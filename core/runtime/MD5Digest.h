// MD5 (RFC 1321) and its 16-byte digest. Digests key generated expressions, the compiled-shader
// cache, scenario and state-database files, file names and the per-turn desynchronisation check:
// they are stored and exchanged, so the bytes and their text form are exact.
#pragma once

#include "core/runtime/HashWrap.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Qelvane {

template <typename C> class TQelString;

// A 16-byte digest; all zero is the null digest. Read as four 32-bit words in memory order.
struct MD5Digest {
  // Number of characters of the text form: two hexadecimal digits per byte.
  static constexpr std::size_t kTextLength = 32;

  unsigned char Bytes[16] = {};

  // The four 32-bit words in memory order (little-endian reading of the bytes).
  std::uint32_t Word(int index) const;
  // True when all sixteen bytes are zero.
  bool IsNull() const;

  // Writes the 32 lower-case hex digits (byte order, high nibble first) without a terminator.
  void ToText(char *buffer) const;
  // False for the null digest (nothing written); else ToText and true.
  bool TryToText(char *buffer) const;

  // Reads 32 hex digits (either case); a null, short or non-hex text gives the null digest.
  static MD5Digest FromText(const char *text);
  // The same over [text, text + length): characters past `length` are never read.
  static MD5Digest FromText(const char *text, std::size_t length);
  static MD5Digest FromText(const TQelString<char> &text);

  friend bool operator==(const MD5Digest &a, const MD5Digest &b);
  friend bool operator!=(const MD5Digest &a, const MD5Digest &b) { return !(a == b); }
  // Compares the four words as unsigned numbers, first word first.
  friend bool operator<(const MD5Digest &a, const MD5Digest &b);
};

static_assert(sizeof(MD5Digest) == 16, "a digest is stored as exactly 16 bytes");

// The running state of one MD5 computation; belongs to one thread at a time.
struct MD5Context {
  std::uint64_t BitCount;
  std::uint32_t State[4];
  unsigned char Buffer[64];
};

// Sets the initial state and a zero count.
void MD5Init(MD5Context &context);
// Absorbs `count` bytes; a count of 0 or less does nothing.
void MD5Update(MD5Context &context, const void *bytes, std::ptrdiff_t count);
// Pads, appends the bit count and writes the digest.
void MD5Final(MD5Context &context, MD5Digest &digest);

// The digest of `count` bytes.
MD5Digest ComputeMD5(const void *bytes, std::size_t count);
// Digest of the text's bytes; wide texts count two bytes per unit, low byte first.
MD5Digest ComputeMD5OfText(const std::string &text);
MD5Digest ComputeMD5OfText(const std::u16string &text);
MD5Digest ComputeMD5OfText(const TQelString<char> &text);
MD5Digest ComputeMD5OfText(const TQelString<char16_t> &text);

namespace HashWrap {
// Digests key hash maps through the integer hash of their word XOR.
template <> struct default_hash<MD5Digest, void> {
  std::uint32_t operator()(const MD5Digest &digest) const {
    return HashInteger32(digest.Word(0) ^ digest.Word(1) ^ digest.Word(2) ^ digest.Word(3));
  }
};
} // namespace HashWrap

} // namespace Qelvane
