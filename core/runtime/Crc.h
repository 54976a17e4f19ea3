// Cyclic redundancy checks of stored data: CRC-64/WE keys sound descriptors and texture names,
// CRC-32 (the zlib one) checks texture, math and online data, CRC-16/ARC serves the particles.
// The values land in files and on the wire, so every bit follows the published algorithms,
// including the engine's own "continue" forms whose chaining rule differs from a plain CRC.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qelvane {

// Runs CRC-64/WE over the bytes from the given register; no inversion on entry or exit.
std::uint64_t Crc64Update(const void *bytes, std::size_t count, std::uint64_t crc);

// CRC-64/WE of the bytes: register starts at all ones and is inverted at the end.
std::uint64_t Crc64(const void *bytes, std::size_t count);

// CRC-32 (reflected 0x04C11DB7, inverted in and out); 0 for a null pointer.
std::uint32_t Crc32(const void *bytes, std::size_t count);

// CRC-32 whose register starts from the bit reversal of `previous`; `previous` for a null pointer.
std::uint32_t Crc32Continue(std::uint32_t previous, const void *bytes, std::size_t count);

// CRC-16/ARC (reflected 0x8005, starts at 0, no final inversion); 0 for a null pointer.
std::uint16_t Crc16(const void *bytes, std::size_t count);

// CRC-16/ARC whose register starts from the bit reversal of `previous`; `previous` for null.
std::uint16_t Crc16Continue(std::uint16_t previous, const void *bytes, std::size_t count);

} // namespace Qelvane
