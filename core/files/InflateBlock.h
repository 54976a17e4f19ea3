// Inflation of compressed blocks: a 32-bit little-endian count of uncompressed bytes followed by a
// zlib stream that runs to the end of the block, the layout ZLibCompressStream writes. Texture
// levels, TGU payloads and compressed mesh buffers are such blocks, read from files a user can
// replace: a damaged stream throws instead of ending the program, a stream that ends early gives
// fewer bytes and lets the caller decide, and a block announcing more bytes than its caller
// expects is refused before any memory is reserved for it. Each thread inflates with its own
// zlib state (TThreadLocalDecompressZLibObject).
#pragma once

#include "core/memory/RefPtr.h"

#include <cstdint>

namespace Qelvane {

class TAbstractMemoryStream;
class TMemoryStream;

// Largest block the memory-stream forms inflate when the caller expects no particular size: no
// texture level or mesh buffer comes near it, and a damaged count cannot reserve more.
inline constexpr std::uint32_t kLargestInflatedBlock = std::uint32_t(1) << 30;

// Inflates the block held in the source's bytes (its position is not used) into at most `count`
// bytes at `destination`, and answers the bytes produced: fewer than `count` when the stream
// ends first. Nothing is written past `count`. Throws EException "Wrong Format : Corrupted
// file." when the block is shorter than its count word or zlib reports damaged data, and
// std::bad_alloc when zlib cannot get memory.
std::uint32_t InflateBlock(TAbstractMemoryStream &source, void *destination, std::uint32_t count);

// Sizes the target to the block's count word and inflates into it; when the stream ends early the
// target keeps only the bytes produced. Answers the target's size. A count above `largest` is
// refused (EException "Wrong Format : Corrupted file.") before the target changes.
std::uint32_t InflateToMemoryStream(TAbstractMemoryStream &source, TMemoryStream &target,
                                    std::uint32_t largest = kLargestInflatedBlock);

// The same into a new memory stream, whose size tells how many bytes the stream gave.
refptr<TMemoryStream> InflateToNewMemoryStream(TAbstractMemoryStream &source,
                                               std::uint32_t largest = kLargestInflatedBlock);

} // namespace Qelvane
