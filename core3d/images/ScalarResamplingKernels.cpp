// The resampling kernels written straight from the integer rules, one channel at a time, with
// sums wide enough for any reduction.
#include "core3d/images/ResampleScratch.h"
#include "core3d/images/ResamplingKernels.h"

#include <cstring>

namespace Qelvane::ImageResampling {

namespace Scalar {

constexpr int kChannels = 4;
constexpr std::int64_t kChannelMax = 255;

std::int64_t Channel(std::uint32_t pixel, int channel) {
  return std::int64_t((pixel >> (8 * channel)) & 0xFF);
}

std::uint32_t Clamped(std::int64_t value) {
  return std::uint32_t(std::clamp<std::int64_t>(value, 0, kChannelMax));
}

void ShrinkRow(const std::uint32_t *source, std::uint32_t from, std::uint32_t *destination,
               std::uint32_t to) {
  const std::uint64_t step = ShrinkStep(from, to);
  const std::uint64_t inverse = ShrinkInverse(from, to);
  std::uint64_t sums[kChannels] = {};
  std::uint64_t position = 0;
  std::uint32_t s = 0;
  for (std::uint32_t written = 0; written < to;) {
    std::uint64_t values[kChannels];
    for (int c = 0; c < kChannels; ++c) {
      values[c] = 2 * std::uint64_t(Channel(source[s], c)) + 1;
    }
    position += kFixedOne;
    if (position < step) {
      for (int c = 0; c < kChannels; ++c) {
        sums[c] += values[c];
      }
    } else {
      position -= step;
      std::uint32_t pixel = 0;
      for (int c = 0; c < kChannels; ++c) {
        // The share of this source pixel that belongs to the next output pixel.
        const std::uint64_t part = values[c] * position / kFixedOne;
        const std::uint64_t total = sums[c] + values[c] - part;
        pixel |= Clamped(std::int64_t(total * inverse / kFixedOne / 2)) << (8 * c);
        sums[c] = part;
      }
      destination[written++] = pixel;
    }
    if (s + 1 < from) {
      ++s;
    }
  }
}

void ShrinkFourRows(const std::uint32_t *const *sources, std::uint32_t from,
                    std::uint32_t *const *destinations, std::uint32_t to) {
  for (int row = 0; row < 4; ++row) {
    ShrinkRow(sources[row], from, destinations[row], to);
  }
}

// Linear interpolation of one channel: a + floor((2 (b - a) + rounding) f / 65536), f a 15-bit
// fraction; the shift of a negative product rounds down as the rule says.
std::int64_t Interpolate(std::int64_t a, std::int64_t b, std::int64_t fraction,
                         std::int64_t rounding) {
  return a + (((2 * (b - a) + rounding) * fraction) >> 16);
}

std::int64_t FractionOf(std::uint64_t position) {
  return std::int64_t((position & 0xFFFF) >> 1);
}

void EnlargeRow(const std::uint32_t *source, std::uint32_t from, std::uint32_t *destination,
                std::uint32_t to, std::uint64_t step) {
  // The row with its first and last pixel repeated at both ends.
  TResampleScratch scratch((std::size_t(from) + 2) * sizeof(std::uint32_t));
  auto *padded = static_cast<std::uint32_t *>(scratch.GetData());
  padded[0] = source[0];
  std::memcpy(padded + 1, source, std::size_t(from) * sizeof(std::uint32_t));
  padded[from + 1] = source[from - 1];
  std::uint64_t position = kFixedHalf;
  for (std::uint32_t x = 0; x < to; ++x) {
    const std::uint64_t i = position >> 16;
    const std::int64_t fraction = FractionOf(position);
    std::uint32_t pixel = 0;
    for (int c = 0; c < kChannels; ++c) {
      pixel |= Clamped(Interpolate(Channel(padded[i], c), Channel(padded[i + 1], c), fraction, 1))
               << (8 * c);
    }
    destination[x] = pixel;
    position += step;
  }
}

void EnlargeBilinear(const TImage32 &source, TImage32 &destination, std::uint64_t stepX,
                     std::uint64_t stepY) {
  const std::uint32_t width = source.GetWidth();
  const std::uint32_t height = source.GetHeight();
  const std::size_t rowValues = std::size_t(width) * kChannels;
  TResampleScratch scratch((3 * rowValues + 2 * kChannels) * sizeof(std::int32_t));
  auto *previous = static_cast<std::int32_t *>(scratch.GetData());
  auto *current = previous + rowValues;
  auto *blended = current + rowValues;
  auto widen = [&](std::uint32_t row, std::int32_t *to) {
    const std::uint32_t *pixels = source.GetRow(row);
    for (std::uint32_t x = 0; x < width; ++x) {
      for (int c = 0; c < kChannels; ++c) {
        to[std::size_t(x) * kChannels + std::size_t(c)] = std::int32_t(Channel(pixels[x], c));
      }
    }
  };
  widen(0, previous);
  widen(0, current);
  std::uint32_t held = 0;
  std::uint64_t q = kFixedHalf;
  for (std::uint32_t y = 0; y < destination.GetHeight(); ++y) {
    const std::uint32_t row = std::uint32_t(std::min<std::uint64_t>(q >> 16, height - 1));
    if (row != held) {
      std::swap(previous, current);
      widen(row, current);
      held = row;
    }
    const std::int64_t g = FractionOf(q);
    for (std::size_t v = 0; v < rowValues; ++v) {
      blended[kChannels + v] = std::int32_t(Interpolate(previous[v], current[v], g, 0));
    }
    for (int c = 0; c < kChannels; ++c) {
      blended[c] = blended[kChannels + c];
      blended[rowValues + kChannels + std::size_t(c)] = blended[rowValues + std::size_t(c)];
    }
    std::uint32_t *out = destination.GetRow(y);
    std::uint64_t p = kFixedHalf;
    for (std::uint32_t x = 0; x < destination.GetWidth(); ++x) {
      const std::size_t i = std::size_t(p >> 16) * kChannels;
      const std::int64_t f = FractionOf(p);
      std::uint32_t pixel = 0;
      for (int c = 0; c < kChannels; ++c) {
        pixel |= Clamped(Interpolate(blended[i + std::size_t(c)],
                                     blended[i + kChannels + std::size_t(c)], f, 0))
                 << (8 * c);
      }
      out[x] = pixel;
      p += stepX;
    }
    q += stepY;
  }
}

void TransposeImage(const TImage32 &source, TImage32 &destination) {
  for (std::uint32_t y = 0; y < source.GetHeight(); ++y) {
    const std::uint32_t *row = source.GetRow(y);
    for (std::uint32_t x = 0; x < source.GetWidth(); ++x) {
      destination.GetRow(x)[y] = row[x];
    }
  }
}

} // namespace Scalar

const TKernels &ScalarKernels() {
  static const TKernels kernels{Scalar::ShrinkRow, Scalar::ShrinkFourRows, Scalar::EnlargeRow,
                                Scalar::EnlargeBilinear, Scalar::TransposeImage};
  return kernels;
}

} // namespace Qelvane::ImageResampling
