#include "core/runtime/QelStringHash.h"

#include "core/runtime/AsciiCase.h"

namespace Qelvane::StringHash {

namespace {

constexpr uint32_t kDjb2Seed = 5381;
constexpr uint32_t kFnvOffsetBasis = 0x811C9DC5;
constexpr uint32_t kFnvPrime = 0x01000193;

} // namespace

uint32_t Hash(const char *text, std::size_t length) {
  if (length == 0) {
    return 0;
  }
  uint32_t h = kDjb2Seed;
  for (std::size_t i = 0; i < length; ++i) {
    h = h * 33 + static_cast<unsigned char>(text[i]);
  }
  return h & kHashMask;
}

uint32_t HashIgnoringCase(const char *text, std::size_t length) {
  if (length == 0) {
    return 0;
  }
  uint32_t h = kDjb2Seed;
  for (std::size_t i = 0; i < length; ++i) {
    // Bytes above 0x7F enter as negative values, as the signed char of the original contract.
    const int lowered = AsciiToLower(static_cast<signed char>(text[i]));
    h = static_cast<uint32_t>(lowered) + h * 33;
  }
  return h & kHashMask;
}

uint32_t Hash(const char16_t *text, std::size_t length) {
  if (length == 0) {
    return 0;
  }
  uint32_t h = kDjb2Seed;
  for (std::size_t i = 0; i < length; ++i) {
    h = h * 33 + (text[i] & 0xFFu);
    h = h * 33 + (static_cast<uint32_t>(text[i]) >> 8);
  }
  return h & kHashMask;
}

uint32_t HashIgnoringCase(const char16_t *text, std::size_t length) {
  if (length == 0) {
    return 0;
  }
  uint32_t h = kFnvOffsetBasis;
  for (std::size_t i = 0; i < length; ++i) {
    h *= kFnvPrime;
    h ^= static_cast<uint32_t>(AsciiToLower(text[i]));
  }
  return h & kHashMask;
}

} // namespace Qelvane::StringHash
