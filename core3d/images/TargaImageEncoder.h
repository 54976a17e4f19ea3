// Writes uncompressed 32-bit TGA files: an 18-byte header (true colour, 8 alpha bits, origin at the
// top left), then the rows top first, each pixel blue, green, red, alpha. Pictures with 16-bit
// channels are written with 8 (v + 128) / 257, since the format has no wider channels.
#pragma once

#include "core3d/images/ImageEncoder.h"

#include <cstdint>
#include <vector>

namespace Qelvane {

class TTargaImageEncoder final : public TAbstractImageEncoder {
public:
  // The largest side the header's 16-bit fields hold.
  static constexpr std::uint32_t kLargestSide = 65535;

  // Writes into the stream (not owned), from its position.
  explicit TTargaImageEncoder(TStream &stream) : Stream(stream) {}

  // Sizes the stream to the whole file and writes the header; sides are written as their low 16
  // bits (callers keep them within kLargestSide).
  void Begin(TImageSize size, int bitsPerChannel) override;
  void WriteRow(const void *row) override;

private:
  TStream &Stream;
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  int BitsPerChannel = 8;
  // One row narrowed to 8-bit channels.
  std::vector<std::uint8_t> Narrowed;
};

} // namespace Qelvane
