// The TGA side of the picture file reader (PictureFileReader.h).
#pragma once

#include "core3d/images/PictureFileReader.h"

namespace Qelvane::PictureFiles {

TPictureFileHeader ReadTargaHeader(const std::uint8_t *bytes, std::size_t size);
// The pixels as a TImage32.
refptr<TImage32> ReadTarga(const std::uint8_t *bytes, std::size_t size,
                           std::uint64_t largestPixels);

} // namespace Qelvane::PictureFiles
