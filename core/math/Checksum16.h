// A Fletcher-style checksum over 16-bit words, used only to tell whether a buffer changed since
// the last call (vertex and texture uploads skip unchanged data). The lane path starts at the
// first 16-byte aligned word, so the value depends on the buffer's address as well as its bytes:
// compare checksums of the same buffer only.
#pragma once

#include <cstdint>

namespace Qelvane {

// The seed of a fresh computation; chain buffers by passing the previous result as the seed.
constexpr std::uint32_t kChecksum16Seed = 0xFFFFFFFFu;

// The checksum of the bytes (an odd last byte is ignored); 0 bytes give the seed.
std::uint32_t Checksum16(std::uint32_t seed, const void *data, std::uint32_t byteCount);

} // namespace Qelvane
