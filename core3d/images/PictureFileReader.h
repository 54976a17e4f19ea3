// Reads the picture files the engine writes back into images: uncompressed true-colour TGA (24 or
// 32 bits, either vertical origin) and PNG of any colour type through libpng, expanded to blue,
// green, red, alpha. The bytes come from outside: every field is checked against the data, a
// picture larger than the caller allows is refused before its pixels are allocated, and any
// fault is an EException naming it (libpng's errors leave through its longjmp into a frame that
// holds no C++ object).
#pragma once

#include "core3d/images/Image.h"

#include <cstddef>
#include <cstdint>

namespace Qelvane {

class TFileName;

enum class EPictureFileKind { Targa, Png };

// Pixel depths: 8-bit channels (TImage32) or 16-bit ones (TImage64).
inline constexpr int kPixelDepth32 = 1;
inline constexpr int kPixelDepth64 = 2;

// The longest side of a picture file: what the TGA header holds.
inline constexpr std::uint32_t kLargestPictureSide = 65535;
// The most pixels a picture file may hold: 16384 x 16384, beyond any picture the engine writes.
inline constexpr std::uint64_t kLargestPicturePixels = std::uint64_t(16384) * 16384;

struct TPictureFileHeader {
  TImageSize Size;
  // kPixelDepth32 or kPixelDepth64.
  int PixelDepth = kPixelDepth32;
};

// The kind the name's extension names ("tga", "png"); throws EException for any other.
EPictureFileKind PictureFileKindOf(const TFileName &name);

// The size and depth the file's header announces; throws EException when the header is not one
// of a readable picture.
TPictureFileHeader ReadPictureFileHeader(const std::uint8_t *bytes, std::size_t size,
                                         EPictureFileKind kind);

// The picture with channels of the image's width (16-bit files narrowed with rounding for a
// TImage32, 8-bit ones widened by 257 for a TImage64). Throws EException when the file is damaged
// or holds more than `largestPixels` pixels, std::bad_alloc when memory runs out.
template <class TPixel>
refptr<TImage<TPixel>> ReadPictureFile(const std::uint8_t *bytes, std::size_t size,
                                       EPictureFileKind kind,
                                       std::uint64_t largestPixels = kLargestPicturePixels);

} // namespace Qelvane
