// The engine's plain in-memory pictures: a counted width x height array of pixels, rows top
// first without gaps, in two kinds that share all their code. TImage32 holds A8R8G8B8 words
// (blue in the low byte, alpha in the high one); TImage64 holds four 16-bit channels in the same
// order (blue lowest, alpha highest). Screenshots, benchmark captures and recorded frames are
// assembled in these, then resized, turned, made opaque and written as TGA or PNG files. An image
// is used by one thread at a time.
#pragma once

#include "core/memory/RefPtr.h"

#include <cstddef>
#include <cstdint>

namespace Qelvane {

class TAbstractImageEncoder;
class TFileName;
class TStream;

// A picture size, width first.
struct TImageSize {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  bool operator==(const TImageSize &) const = default;
};

struct TImagePoint {
  std::uint32_t X = 0;
  std::uint32_t Y = 0;
};

// Right and bottom are exclusive.
struct TImageRect {
  std::uint32_t Left = 0;
  std::uint32_t Top = 0;
  std::uint32_t Right = 0;
  std::uint32_t Bottom = 0;
};

template <class TPixel> struct TRowView {
  TPixel *Pixels;
  std::uint32_t Width;
};

// Channel type and width of each pixel kind.
template <class TPixel> struct TPixelTraits;
template <> struct TPixelTraits<std::uint32_t> {
  using TChannel = std::uint8_t;
  static constexpr int kBitsPerChannel = 8;
};
template <> struct TPixelTraits<std::uint64_t> {
  using TChannel = std::uint16_t;
  static constexpr int kBitsPerChannel = 16;
};

// Rotation kinds of Rotate; any other kind changes nothing.
enum EImageRotation : int {
  ImageRotationQuarterClockwise = 1,
  ImageRotationHalf = 2,
  ImageRotationQuarterCounterClockwise = 3,
};

template <class TPixel> class TImage : public TWeakAndRefCountable {
public:
  using TChannel = typename TPixelTraits<TPixel>::TChannel;
  static constexpr int kBitsPerChannel = TPixelTraits<TPixel>::kBitsPerChannel;

  // width x height pixels, contents unspecified; has alpha. Throws std::bad_alloc when the
  // array cannot be had.
  TImage(std::uint32_t width, std::uint32_t height);
  explicit TImage(TImageSize size) : TImage(size.Width, size.Height) {}
  // An image of its own with the same pixels, size and alpha flag.
  TImage(const TImage &other);
  // Takes the other's pixels, size and alpha flag; the array is reallocated only when the pixel
  // counts differ.
  TImage &operator=(const TImage &other);
  ~TImage() override;

  std::uint32_t GetWidth() const { return Width; }
  std::uint32_t GetHeight() const { return Height; }
  TImageSize GetSize() const { return {Width, Height}; }
  bool HasAlpha() const { return Alpha; }
  // Pixels of the array: width x height.
  std::uint32_t GetPixelCount() const { return PixelCount; }
  // Bytes of all pixels.
  std::size_t GetDataSize() const { return std::size_t(PixelCount) * sizeof(TPixel); }
  TPixel *GetPixels() { return Pixels; }
  const TPixel *GetPixels() const { return Pixels; }
  // The first pixel of row y (not checked).
  TPixel *GetRow(std::uint32_t y) { return Pixels + std::size_t(y) * Width; }
  const TPixel *GetRow(std::uint32_t y) const { return Pixels + std::size_t(y) * Width; }
  TRowView<TPixel> GetRowView(std::uint32_t y) { return {GetRow(y), Width}; }

  // Writes the value into the alpha channel of every pixel; colours stay.
  void SetAlpha(TChannel value);
  // Copies the rectangle's area from `source`, read from its `position` on, into this image's
  // rectangle. Both areas lie inside their images (not checked).
  void CopyRect(const TImage &source, TImagePoint position, TImageRect rect);
  // Turns the image by EImageRotation; other kinds do nothing.
  void Rotate(int kind);
  // Resamples a TImage32 to the size (nothing when unchanged); a TImage64 does not change. Throws
  // std::bad_alloc, the image unchanged, when temporaries cannot be had.
  void Resize(TImageSize size);
  // Takes over the other image's pixels and size, keeping its own alpha flag (the other gets
  // this one's).
  void SwapPixels(TImage &other);

  // Hands the size and the rows, top first, to the encoder.
  void Encode(TAbstractImageEncoder &encoder) const;
  // Writes the image to the stream as TGA; false, nothing written and a box shown, when a side
  // does not fit the format's 16 bits.
  bool SaveTga(TStream &stream) const;
  // Writes the image to the stream as PNG; false, after libpng's error box, when libpng fails.
  bool SavePng(TStream &stream) const;
  // Writes the file in the format its extension names (TGA when it names none, with a warning);
  // false when nothing usable was written (the file could not be opened, the image does not fit
  // the format, or the encoder failed and the partial file was removed).
  bool Save(const TFileName &name) const;

private:
  // Makes the array hold `count` pixels.
  void Reallocate(std::uint32_t count);

  std::uint32_t PixelCount = 0;
  TPixel *Pixels = nullptr;
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  bool Alpha = true;
};

using TImage32 = TImage<std::uint32_t>;
using TImage64 = TImage<std::uint64_t>;

// The 32-bit picture with 16-bit channels: each 8-bit channel times 257, so 255 stays full.
refptr<TImage64> ConvertToImage64(const TImage32 &source);

extern template class TImage<std::uint32_t>;
extern template class TImage<std::uint64_t>;

} // namespace Qelvane
