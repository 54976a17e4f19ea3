#include "core/testsupport/BitString.h"

#include "core/runtime/BitWriter.h"

#include <stdexcept>

namespace Qelvane::TestSupport {

namespace {

constexpr std::uint32_t kStringWordBits = 32;
constexpr std::uint32_t kStringWordBytes = 4;

} // namespace

TBitString &TBitString::Bits(const char *bits) {
  for (const char *c = bits; *c != '\0'; ++c) {
    if (*c == '0' || *c == '1') {
      Field(*c == '1' ? 1u : 0u, 1);
    } else if (*c != ' ' && *c != ',') {
      throw std::invalid_argument("TBitString: bits are '0' or '1'");
    }
  }
  return *this;
}

TBitString &TBitString::Field(std::uint32_t value, unsigned count) {
  if (count > kStringWordBits) {
    throw std::invalid_argument("TBitString: a field has at most 32 bits");
  }
  const std::uint32_t mask = count == kStringWordBits ? ~0u : (1u << count) - 1;
  Pieces.push_back({value & mask, count});
  Count += count;
  return *this;
}

TBytes TBitString::Bytes() const {
  const std::uint32_t words = (Count + kStringWordBits - 1) / kStringWordBits;
  TBytes bytes(std::size_t(words) * kStringWordBytes);
  TBitWriter writer(bytes.data(), words * kStringWordBits);
  for (const TPiece &piece : Pieces) {
    writer.Write(piece.Value, piece.Count);
  }
  writer.Align();
  return bytes;
}

} // namespace Qelvane::TestSupport
