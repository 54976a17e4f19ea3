// The PNG side of the picture file reader (PictureFileReader.h), through libpng.
#pragma once

#include "core3d/images/PictureFileReader.h"

namespace Qelvane::PictureFiles {

TPictureFileHeader ReadPngHeader(const std::uint8_t *bytes, std::size_t size);
// The pixels with channels of the image's width.
template <class TPixel>
refptr<TImage<TPixel>> ReadPng(const std::uint8_t *bytes, std::size_t size,
                               std::uint64_t largestPixels);

} // namespace Qelvane::PictureFiles
