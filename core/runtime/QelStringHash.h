#pragma once
// The two hashes a program string caches, also used by slices and by tables that hash a text
// without building a string. Results are masked to 31 bits; the empty text hashes to 0.
//
// Narrow, case-sensitive: djb2 over the bytes. Narrow, ignoring case: djb2 over the bytes taken
// as signed 8-bit values, ASCII-lower-cased. Wide, case-sensitive: djb2 over the bytes of the
// UTF-16 text, low byte first. Wide, ignoring case: FNV-1 over the ASCII-lower-cased units.
#include <cstddef>
#include <cstdint>

namespace Qelvane::StringHash {

// Keeps hashes positive in 32-bit signed fields of the engine's tables.
constexpr uint32_t kHashMask = 0x7FFFFFFF;

// Case-sensitive hash of a narrow text.
uint32_t Hash(const char *text, std::size_t length);
// Case-insensitive hash of a narrow text.
uint32_t HashIgnoringCase(const char *text, std::size_t length);
// Case-sensitive hash of a wide text.
uint32_t Hash(const char16_t *text, std::size_t length);
// Case-insensitive hash of a wide text.
uint32_t HashIgnoringCase(const char16_t *text, std::size_t length);

} // namespace Qelvane::StringHash
