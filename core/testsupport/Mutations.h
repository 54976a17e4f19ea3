// The mutation runner of the readers' robustness suites: from one valid fixture it makes every
// truncation, byte flips at every offset, and the named fields of the format set to the values
// that break readers most often (0, 1, the largest signed and unsigned values, and one more than
// the whole input's size). Each mutated input is handed over once, in a vector of exactly its
// size, so a sanitizer catches any read past it; a failing check names the mutation.
#pragma once

#include "core/testsupport/ByteWriter.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Qelvane::TestSupport {

enum class EMutationKind { Truncation, ByteFlip, FieldValue };

// A field of the fixture's format: its name (for the failure report), offset and width in bytes
// (1, 2, 4 or 8), little-endian.
struct TNamedField {
  std::string Name;
  std::size_t Offset;
  unsigned Width;
};

struct TMutation {
  EMutationKind Kind;
  // Truncation: the length kept; byte flip and field value: the byte or field offset.
  std::size_t Offset;
  // Byte flip: the mask; field value: the value written; truncation: 0.
  std::uint64_t Value;
  // Names the mutation in failure reports ("truncated to 5 bytes", "byte 3 ^ 0x10", ...).
  std::string Label;
};

// The masks every byte is flipped with: the lowest, a middle and the highest bit, and all bits.
inline constexpr std::uint8_t kFlipMasks[] = {0x01, 0x10, 0x80, 0xFF};

// Calls `check` once per mutation of `original`: every truncation (lengths 0 to size - 1), every
// offset flipped with each of kFlipMasks, then each field set to 0, 1, the largest signed and
// unsigned values of its width and size + 1 (cut to its width). Throws std::out_of_range for a
// field that does not lie inside the original.
void RunMutations(const TBytes &original, const std::vector<TNamedField> &fields,
                  const std::function<void(const TMutation &, const TBytes &)> &check);

} // namespace Qelvane::TestSupport
