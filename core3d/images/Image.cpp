#include "core3d/images/Image.h"

#include "core/memory/Allocation.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Qelvane {

namespace {

// Channel values of a 16-bit channel per 8-bit step: 255 x 257 = 65535.
constexpr std::uint64_t kEightToSixteenBits = 257;

template <class TPixel> TPixel *AllocatePixels(std::uint32_t count) {
  if (count == 0) {
    return nullptr;
  }
  if constexpr (sizeof(TPixel) == 8) {
    return static_cast<TPixel *>(AllocateEightByteElements(count));
  } else {
    return static_cast<TPixel *>(AllocateBytes(std::size_t(count) * sizeof(TPixel)));
  }
}

std::uint32_t PixelCountOf(std::uint32_t width, std::uint32_t height) {
  const std::uint64_t count = std::uint64_t(width) * height;
  if (count > UINT32_MAX) {
    throw std::bad_alloc();
  }
  return std::uint32_t(count);
}

// Bit position of the alpha channel: the highest quarter of the word.
template <class TPixel> constexpr TPixel kAlphaShift = TPixel(sizeof(TPixel) * 8 * 3 / 4);

} // namespace

template <class TPixel>
TImage<TPixel>::TImage(std::uint32_t width, std::uint32_t height)
    : PixelCount(PixelCountOf(width, height)), Pixels(AllocatePixels<TPixel>(PixelCount)),
      Width(width), Height(height) {}

template <class TPixel>
TImage<TPixel>::TImage(const TImage &other)
    : TWeakAndRefCountable(), PixelCount(other.PixelCount),
      Pixels(AllocatePixels<TPixel>(PixelCount)), Width(other.Width), Height(other.Height),
      Alpha(other.Alpha) {
  if (PixelCount != 0) {
    std::memcpy(Pixels, other.Pixels, GetDataSize());
  }
}

template <class TPixel> TImage<TPixel> &TImage<TPixel>::operator=(const TImage &other) {
  if (this != &other) {
    Reallocate(other.PixelCount);
    if (PixelCount != 0) {
      std::memcpy(Pixels, other.Pixels, GetDataSize());
    }
    Width = other.Width;
    Height = other.Height;
    Alpha = other.Alpha;
  }
  return *this;
}

template <class TPixel> TImage<TPixel>::~TImage() {
  Qelvane_free(AllocationKindStandard, Pixels);
}

template <class TPixel> void TImage<TPixel>::Reallocate(std::uint32_t count) {
  if (count != PixelCount) {
    TPixel *pixels = AllocatePixels<TPixel>(count);
    Qelvane_free(AllocationKindStandard, Pixels);
    Pixels = pixels;
    PixelCount = count;
  }
}

template <class TPixel> void TImage<TPixel>::SwapPixels(TImage &other) {
  std::swap(PixelCount, other.PixelCount);
  std::swap(Pixels, other.Pixels);
  std::swap(Width, other.Width);
  std::swap(Height, other.Height);
}

template <class TPixel> void TImage<TPixel>::SetAlpha(TChannel value) {
  constexpr TPixel shift = kAlphaShift<TPixel>;
  constexpr TPixel colours = (TPixel(1) << shift) - 1;
  const TPixel alpha = TPixel(value) << shift;
  for (std::uint32_t i = 0; i < PixelCount; ++i) {
    Pixels[i] = (Pixels[i] & colours) | alpha;
  }
}

template <class TPixel>
void TImage<TPixel>::CopyRect(const TImage &source, TImagePoint position, TImageRect rect) {
  if (rect.Right <= rect.Left) {
    return;
  }
  const std::size_t bytes = std::size_t(rect.Right - rect.Left) * sizeof(TPixel);
  for (std::uint32_t row = rect.Top; row < rect.Bottom; ++row) {
    std::memmove(GetRow(row) + rect.Left, source.GetRow(position.Y + row - rect.Top) + position.X,
                 bytes);
  }
}

template <class TPixel> void TImage<TPixel>::Rotate(int kind) {
  if (kind != ImageRotationQuarterClockwise && kind != ImageRotationHalf &&
      kind != ImageRotationQuarterCounterClockwise) {
    return;
  }
  const TImage copy(*this);
  const std::uint32_t oldWidth = Width;
  const std::uint32_t oldHeight = Height;
  if (kind != ImageRotationHalf) {
    std::swap(Width, Height);
  }
  for (std::uint32_t y = 0; y < Height; ++y) {
    TPixel *row = GetRow(y);
    for (std::uint32_t x = 0; x < Width; ++x) {
      switch (kind) {
      case ImageRotationQuarterClockwise:
        // Column y of the copy, from its bottom row upwards.
        row[x] = copy.GetRow(oldHeight - 1 - x)[y];
        break;
      case ImageRotationHalf:
        row[x] = copy.GetRow(oldHeight - 1 - y)[oldWidth - 1 - x];
        break;
      default:
        // Column W - 1 - y of the copy, from its top row down.
        row[x] = copy.GetRow(x)[oldWidth - 1 - y];
        break;
      }
    }
  }
}

refptr<TImage64> ConvertToImage64(const TImage32 &source) {
  refptr<TImage64> result(new TImage64(source.GetSize()));
  const std::uint32_t *from = source.GetPixels();
  std::uint64_t *to = result->GetPixels();
  for (std::uint32_t i = 0; i < source.GetPixelCount(); ++i) {
    std::uint64_t wide = 0;
    for (int channel = 0; channel < 4; ++channel) {
      const std::uint64_t value = (from[i] >> (8 * channel)) & 0xFF;
      wide |= (value * kEightToSixteenBits) << (16 * channel);
    }
    to[i] = wide;
  }
  return result;
}

template class TImage<std::uint32_t>;
template class TImage<std::uint64_t>;

} // namespace Qelvane
