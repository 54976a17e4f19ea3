#include "core/testsupport/Mutations.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

namespace Qelvane::TestSupport {

namespace {

constexpr unsigned kFieldByteBits = 8;

std::string Hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

void Deliver(const TMutation &mutation, const TBytes &bytes,
             const std::function<void(const TMutation &, const TBytes &)> &check) {
  SCOPED_TRACE(mutation.Label);
  check(mutation, bytes);
}

void SetFieldOfWidth(TBytes &bytes, const TNamedField &field, std::uint64_t value) {
  switch (field.Width) {
  case 1:
    SetField(bytes, field.Offset, std::uint8_t(value));
    break;
  case 2:
    SetField(bytes, field.Offset, std::uint16_t(value));
    break;
  case 4:
    SetField(bytes, field.Offset, std::uint32_t(value));
    break;
  case 8:
    SetField(bytes, field.Offset, value);
    break;
  default:
    throw std::out_of_range("RunMutations: field widths are 1, 2, 4 or 8 bytes");
  }
}

} // namespace

void RunMutations(const TBytes &original, const std::vector<TNamedField> &fields,
                  const std::function<void(const TMutation &, const TBytes &)> &check) {
  // A bad field list is the test's own fault: refuse it before any mutation runs.
  for (const TNamedField &field : fields) {
    TBytes probe = original;
    SetFieldOfWidth(probe, field, 0);
  }
  for (std::size_t length = 0; length < original.size(); ++length) {
    const TBytes cut(original.begin(), original.begin() + std::ptrdiff_t(length));
    Deliver(
        {EMutationKind::Truncation, length, 0, "truncated to " + std::to_string(length) + " bytes"},
        cut, check);
  }
  TBytes flipped = original;
  for (std::size_t offset = 0; offset < original.size(); ++offset) {
    for (std::uint8_t mask : kFlipMasks) {
      flipped[offset] = std::uint8_t(original[offset] ^ mask);
      Deliver({EMutationKind::ByteFlip, offset, mask,
               "byte " + std::to_string(offset) + " ^ " + Hex(mask)},
              flipped, check);
    }
    flipped[offset] = original[offset];
  }
  for (const TNamedField &field : fields) {
    const unsigned bits = field.Width * kFieldByteBits;
    const std::uint64_t allBits = bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
    const std::uint64_t values[] = {0, 1, allBits >> 1, allBits,
                                    (std::uint64_t(original.size()) + 1) & allBits};
    for (std::uint64_t value : values) {
      TBytes changed = original;
      SetFieldOfWidth(changed, field, value);
      Deliver({EMutationKind::FieldValue, field.Offset, value, field.Name + " = " + Hex(value)},
              changed, check);
    }
  }
}

} // namespace Qelvane::TestSupport
