// Compression of a container body into a body record and back. A body record is a 32-bit
// little-endian length of the uncompressed bytes followed by a zlib stream (level 9) ended by a
// sync flush: no final block and no Adler-32 trailer. Both directions run on the calling thread's
// own zlib state, so any number of threads compress and decompress at once.
#pragma once

#include "core/memory/RefPtr.h"

#include <cstdint>

namespace Qelvane {

class TAbstractMemoryStream;
class TMemoryStream;

// Bytes of the length word at the start of a body record.
inline constexpr std::uint32_t kZLibRecordLengthBytes = 4;

// A new memory stream holding the body record of all the source's bytes (the source's position
// is not used). Throws EException when zlib fails and std::bad_alloc when memory runs out.
refptr<TMemoryStream> ZLibCompressStream(TAbstractMemoryStream &source);

// Inflates a body record into the target, whose size becomes the recorded length. A zlib stream
// ended by a final block reads as well. Throws EException "Wrong Format : Corrupted file." when
// the record is too short, zlib fails, or the inflated length differs from the recorded one.
void ZLibDecompressStream(TAbstractMemoryStream &record, TMemoryStream &target);

} // namespace Qelvane
