#include "core3d/images/TargaFileReader.h"

#include "core/runtime/Exception.h"
#include "core/runtime/LittleEndian.h"
#include "core3d/images/TargaLayout.h"

namespace Qelvane::PictureFiles {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

struct TTargaLayout {
  TPictureFileHeader Header;
  std::size_t PixelOffset;
  std::uint32_t BytesPerPixel;
  bool TopFirst;
};

TTargaLayout ReadLayout(const std::uint8_t *bytes, std::size_t size) {
  if (size < TargaLayout::kHeaderBytes) {
    throw EException("TGA file shorter than its header");
  }
  if (bytes[TargaLayout::kColourMapTypeOffset] != 0 ||
      bytes[TargaLayout::kImageTypeOffset] != TargaLayout::kTrueColourUncompressed) {
    throw EException("TGA file is not uncompressed true colour");
  }
  const std::uint8_t depth = bytes[TargaLayout::kDepthOffset];
  if (depth != 24 && depth != 32) {
    throw EException("TGA pixels are neither 24 nor 32 bits");
  }
  if ((bytes[TargaLayout::kDescriptorOffset] & TargaLayout::kRightOrigin) != 0) {
    throw EException("TGA rows stored right to left");
  }
  TTargaLayout layout;
  layout.Header.Size = {LoadLittleEndian16(bytes + TargaLayout::kWidthOffset),
                        LoadLittleEndian16(bytes + TargaLayout::kHeightOffset)};
  layout.Header.PixelDepth = kPixelDepth32;
  layout.PixelOffset = TargaLayout::kHeaderBytes + bytes[TargaLayout::kIdLengthOffset];
  layout.BytesPerPixel = depth / 8u;
  layout.TopFirst = (bytes[TargaLayout::kDescriptorOffset] & TargaLayout::kTopOrigin) != 0;
  return layout;
}

} // namespace

TPictureFileHeader ReadTargaHeader(const std::uint8_t *bytes, std::size_t size) {
  return ReadLayout(bytes, size).Header;
}

refptr<TImage32> ReadTarga(const std::uint8_t *bytes, std::size_t size,
                           std::uint64_t largestPixels) {
  const TTargaLayout layout = ReadLayout(bytes, size);
  const TImageSize pictureSize = layout.Header.Size;
  const std::uint64_t pixels = std::uint64_t(pictureSize.Width) * pictureSize.Height;
  if (pixels > largestPixels) {
    throw EException("TGA picture larger than allowed");
  }
  if (layout.PixelOffset > size || (size - layout.PixelOffset) / layout.BytesPerPixel < pixels) {
    throw EException("TGA file shorter than its pixels");
  }
  refptr<TImage32> image(new TImage32(pictureSize));
  const std::uint8_t *from = bytes + layout.PixelOffset;
  const std::size_t rowBytes = std::size_t(pictureSize.Width) * layout.BytesPerPixel;
  for (std::uint32_t y = 0; y < pictureSize.Height; ++y) {
    const std::uint32_t row = layout.TopFirst ? y : pictureSize.Height - 1 - y;
    const std::uint8_t *source = from + std::size_t(y) * rowBytes;
    std::uint32_t *target = image->GetRow(row);
    if (layout.BytesPerPixel == 4) {
      for (std::uint32_t x = 0; x < pictureSize.Width; ++x) {
        target[x] = LoadLittleEndian32(source + 4 * std::size_t(x));
      }
    } else {
      for (std::uint32_t x = 0; x < pictureSize.Width; ++x) {
        const std::uint8_t *pixel = source + 3 * std::size_t(x);
        target[x] = kOpaque | std::uint32_t(pixel[0]) | std::uint32_t(pixel[1]) << 8 |
                    std::uint32_t(pixel[2]) << 16;
      }
    }
  }
  return image;
}

} // namespace Qelvane::PictureFiles
