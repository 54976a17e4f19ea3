// Hand-made bit codes for the tests of bit-stream readers: bits and fields in stream order, laid
// out by the codecs' own TBitWriter (least significant bit first in little-endian 32-bit words),
// so a test can write "1, 0, 1" or a 5-bit field exactly where a reader expects it.
#pragma once

#include "core/testsupport/ByteWriter.h"

#include <cstdint>
#include <vector>

namespace Qelvane::TestSupport {

class TBitString {
public:
  TBitString() = default;
  // Starts with the bits of the text (see Bits).
  explicit TBitString(const char *bits) { Bits(bits); }

  // Appends one bit per '0' or '1', the first character first in the stream; spaces and commas
  // only separate. Throws std::invalid_argument on any other character.
  TBitString &Bits(const char *bits);
  // Appends the low `count` bits of `value` (0 to 32), lowest first.
  TBitString &Field(std::uint32_t value, unsigned count);

  // Bits appended so far.
  std::uint32_t BitCount() const { return Count; }
  // The whole 32-bit words holding the bits, the bits after the last one zero.
  TBytes Bytes() const;

private:
  struct TPiece {
    std::uint32_t Value;
    unsigned Count;
  };
  std::vector<TPiece> Pieces;
  std::uint32_t Count = 0;
};

} // namespace Qelvane::TestSupport
