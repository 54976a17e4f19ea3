// Writes PNG files through libpng: RGBA without interlacing, default compression and filters,
// at zlib's default level, with 8-bit channels (TImage32) or 16-bit ones (TImage64). The pixels
// arrive blue first (and 16-bit channels low byte first), as the engine's images hold them;
// libpng is told so. libpng's errors show the "PNG Encoder Error" box and abandon the image: the
// error handler leaves through libpng's longjmp into a frame that holds no C++ object, and the
// encoder then ignores the rest of the image and reports the failure from Finish.
#pragma once

#include "core3d/images/ImageEncoder.h"

#include <cstdint>

struct png_struct_def;
struct png_info_def;

namespace Qelvane {

class TPNGImageEncoder final : public TAbstractImageEncoder {
public:
  // PNG colour type of RGB with alpha.
  static constexpr int kColourTypeRgba = 6;

  // Prepares libpng to write into the stream (not owned) with the bit depth (8 or 16) and colour
  // type. Throws std::bad_alloc when libpng cannot get its memory.
  TPNGImageEncoder(TStream &stream, int bitDepth, int colourType);
  // Finishes the file (see Finish) and frees libpng's structures.
  ~TPNGImageEncoder() override;
  TPNGImageEncoder(const TPNGImageEncoder &) = delete;
  TPNGImageEncoder &operator=(const TPNGImageEncoder &) = delete;

  // Writes the header chunks of an image of the size; the bits-per-channel argument is not used
  // (the constructor's bit depth is).
  void Begin(TImageSize size, int bitsPerChannel) override;
  void WriteRow(const void *row) override;
  // Writes the end of the image once; false when libpng failed at any point (its box was shown).
  bool Finish();

private:
  TStream &Stream;
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  int BitDepth;
  int ColourType;
  png_struct_def *Png = nullptr;
  png_info_def *Info = nullptr;
  bool Failed = false;
  bool Finished = false;
};

} // namespace Qelvane
