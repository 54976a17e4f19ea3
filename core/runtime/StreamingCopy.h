// Copies into memory that is written once and not read back by the processor (vertex and index
// buffers being filled for the graphics card): cache-bypassing stores keep the caches for the
// data the frame still reads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qelvane {

// Copies `count` bytes; cache-bypassing when the source is 16-byte aligned and the count a
// multiple of 4, a plain copy otherwise. The regions must not overlap.
void StreamingCopy(void *destination, const void *source, std::size_t count);

// Zero-extends `count` 16-bit units into 32-bit words.
void CopyWiden16To32(std::uint32_t *destination, const std::uint16_t *source, std::size_t count);

} // namespace Qelvane
