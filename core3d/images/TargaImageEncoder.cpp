#include "core3d/images/TargaImageEncoder.h"

#include "core/files/Stream.h"
#include "core/runtime/LittleEndian.h"
#include "core3d/images/TargaLayout.h"

namespace Qelvane {

namespace {

constexpr std::uint8_t kWrittenBitsPerPixel = 32;
constexpr std::uint32_t kWrittenBytesPerPixel = 4;
// Rounding of a 16-bit channel to 8 bits: (v + 128) / 257.
constexpr std::uint32_t kNarrowingHalf = 128;
constexpr std::uint32_t kNarrowingDivisor = 257;

} // namespace

void TTargaImageEncoder::Begin(TImageSize size, int bitsPerChannel) {
  Width = size.Width;
  Height = size.Height;
  BitsPerChannel = bitsPerChannel;
  std::uint8_t header[TargaLayout::kHeaderBytes] = {};
  header[TargaLayout::kImageTypeOffset] = TargaLayout::kTrueColourUncompressed;
  StoreLittleEndian16(header + TargaLayout::kWidthOffset, std::uint16_t(Width));
  StoreLittleEndian16(header + TargaLayout::kHeightOffset, std::uint16_t(Height));
  header[TargaLayout::kDepthOffset] = kWrittenBitsPerPixel;
  header[TargaLayout::kDescriptorOffset] = TargaLayout::kEightAlphaBits | TargaLayout::kTopOrigin;
  Stream.SetSize(std::uint32_t(std::uint64_t(Width) * Height * kWrittenBytesPerPixel +
                               TargaLayout::kHeaderBytes));
  Stream.Write(header, TargaLayout::kHeaderBytes);
  if (BitsPerChannel != 8) {
    Narrowed.resize(std::size_t(Width) * kWrittenBytesPerPixel);
  }
}

void TTargaImageEncoder::WriteRow(const void *row) {
  const std::uint32_t bytes = Width * kWrittenBytesPerPixel;
  if (BitsPerChannel == 8) {
    Stream.Write(row, bytes);
    return;
  }
  const auto *wide = static_cast<const std::uint8_t *>(row);
  for (std::size_t i = 0; i < Narrowed.size(); ++i) {
    const std::uint32_t value = LoadLittleEndian16(wide + 2 * i);
    Narrowed[i] = std::uint8_t((value + kNarrowingHalf) / kNarrowingDivisor);
  }
  Stream.Write(Narrowed.data(), bytes);
}

} // namespace Qelvane
