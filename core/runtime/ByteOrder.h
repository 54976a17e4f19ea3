// Byte-order helpers for data written by big-endian platforms and for big-endian stream fields.
// Resource loaders swap whole buffers of 2-, 4- or 8-byte units; readers and writers of
// standard streams exchange single values most significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

namespace Qelvane {

// Reverse the bytes of every whole 2-, 4- or 8-byte unit of the buffer in place.
void SwapBytes16(void *buffer, std::size_t size);
void SwapBytes32(void *buffer, std::size_t size);
void SwapBytes64(void *buffer, std::size_t size);

// The same while copying `size` bytes' worth of units from source to destination.
void CopySwapped16(void *destination, const void *source, std::size_t size);
void CopySwapped32(void *destination, const void *source, std::size_t size);
void CopySwapped64(void *destination, const void *source, std::size_t size);

// Write the value most significant byte first, one byte at a time.
void WriteBigEndian32(std::ostream &stream, std::uint32_t value);
void WriteBigEndian64(std::ostream &stream, std::uint64_t value);

// Read a value written that way; the 64-bit forms stop at the first byte the stream fails on.
std::uint32_t ReadBigEndian32(std::istream &stream);
std::uint64_t ReadBigEndian64(std::istream &stream);
double ReadBigEndianDouble(std::istream &stream);

} // namespace Qelvane
