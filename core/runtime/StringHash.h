// The string hashes of the engine: djb2 over bytes and FNV-1 over UTF-16 units. Program strings,
// fast tokens, file-name components and the hash maps' string keys all hash through these, and
// some results are stored, so they are exact, locale-free and independent of the platform.
// Case folding is ASCII only ('A'..'Z'), whatever locale another library may have set. The masked
// forms are the very hashes a program string caches (QelStringHash.h), under their stored names.
#pragma once

#include <cstdint>
#include <string>

namespace Qelvane {

// Mask that keeps string hashes non-negative when stored in a signed 32-bit integer.
constexpr std::uint32_t kStringHashMask = 0x7FFFFFFFu;

// djb2 (h = h * 33 + byte, from 5381) over [begin, end); not masked, 5381 for an empty range.
std::uint32_t HashDjb2(const char *begin, const char *end);

// djb2 where each byte is read as a signed char and lower-cased ('A'..'Z' only); not masked.
std::uint32_t HashDjb2NoCase(const char *begin, const char *end);

// djb2 masked to 31 bits; 0 for an empty input.
std::uint32_t HashDjb2Masked(const char *begin, const char *end);
std::uint32_t HashDjb2Masked(const char *text);
std::uint32_t HashDjb2Masked(const std::string &text);

// The case-insensitive djb2 masked to 31 bits; 0 for an empty input.
std::uint32_t HashDjb2NoCaseMasked(const char *begin, const char *end);
std::uint32_t HashDjb2NoCaseMasked(const char *text);
std::uint32_t HashDjb2NoCaseMasked(const std::string &text);

// djb2 over the bytes of a UTF-16 text (low byte of each unit first), masked; 0 when empty.
std::uint32_t HashDjb2OfWideText(const char16_t *text);

// FNV-1 (multiply, then xor) over the 16-bit units, masked to 31 bits; 0 when empty.
std::uint32_t HashWide(const std::u16string &text);

// FNV-1 over the units lower-cased ('A'..'Z' only), masked to 31 bits; 0 when empty.
std::uint32_t HashWideNoCase(const char16_t *begin, const char16_t *end);
std::uint32_t HashWideNoCase(const char16_t *text);
std::uint32_t HashWideNoCase(const std::u16string &text);

} // namespace Qelvane
