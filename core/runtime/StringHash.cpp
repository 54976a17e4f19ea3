#include "core/runtime/StringHash.h"

#include "core/runtime/AsciiCase.h"
#include "core/runtime/QelStringHash.h"

#include <cstring>

namespace Qelvane {

namespace {

// djb2's customary starting value.
constexpr std::uint32_t kDjb2Seed = 5381u;
// FNV-1 32-bit offset basis and prime.
constexpr std::uint32_t kFnvOffsetBasis = 0x811C9DC5u;
constexpr std::uint32_t kFnvPrime = 16777619u;

std::size_t WideLength(const char16_t *text) {
  std::size_t n = 0;
  while (text[n] != 0) {
    ++n;
  }
  return n;
}

std::size_t Span(const char *begin, const char *end) {
  return static_cast<std::size_t>(end - begin);
}

} // namespace

std::uint32_t HashDjb2(const char *begin, const char *end) {
  std::uint32_t h = kDjb2Seed;
  for (const char *p = begin; p != end; ++p) {
    h = h * 33u + static_cast<unsigned char>(*p);
  }
  return h;
}

std::uint32_t HashDjb2NoCase(const char *begin, const char *end) {
  std::uint32_t h = kDjb2Seed;
  for (const char *p = begin; p != end; ++p) {
    // Bytes above 0x7F enter as their negative signed-char value.
    h = h * 33u + static_cast<std::uint32_t>(AsciiToLower(static_cast<signed char>(*p)));
  }
  return h;
}

std::uint32_t HashDjb2Masked(const char *begin, const char *end) {
  return StringHash::Hash(begin, Span(begin, end));
}

std::uint32_t HashDjb2Masked(const char *text) {
  return StringHash::Hash(text, std::strlen(text));
}

std::uint32_t HashDjb2Masked(const std::string &text) {
  return StringHash::Hash(text.data(), text.size());
}

std::uint32_t HashDjb2NoCaseMasked(const char *begin, const char *end) {
  return StringHash::HashIgnoringCase(begin, Span(begin, end));
}

std::uint32_t HashDjb2NoCaseMasked(const char *text) {
  return StringHash::HashIgnoringCase(text, std::strlen(text));
}

std::uint32_t HashDjb2NoCaseMasked(const std::string &text) {
  return StringHash::HashIgnoringCase(text.data(), text.size());
}

std::uint32_t HashDjb2OfWideText(const char16_t *text) {
  return StringHash::Hash(text, WideLength(text));
}

std::uint32_t HashWide(const std::u16string &text) {
  if (text.empty()) {
    return 0;
  }
  std::uint32_t h = kFnvOffsetBasis;
  for (char16_t u : text) {
    h = (h * kFnvPrime) ^ u;
  }
  return h & kStringHashMask;
}

std::uint32_t HashWideNoCase(const char16_t *begin, const char16_t *end) {
  return StringHash::HashIgnoringCase(begin, static_cast<std::size_t>(end - begin));
}

std::uint32_t HashWideNoCase(const char16_t *text) {
  return StringHash::HashIgnoringCase(text, WideLength(text));
}

std::uint32_t HashWideNoCase(const std::u16string &text) {
  return StringHash::HashIgnoringCase(text.data(), text.size());
}

} // namespace Qelvane
