// Resize of the pictures and the driver of the resampling passes: one bilinear pass when both
// sides grow, else a horizontal pass and, when the height changes, the same row kernels run over
// the transposed image.
#include "core3d/images/ResamplingKernels.h"

#include <cstring>

namespace Qelvane {

namespace ImageResampling {

namespace {

// Rows reduced together by ShrinkFourRows.
constexpr std::uint32_t kRowsPerReduction = 4;

// Resamples every row of the source (width `from`) into the destination's rows (width `to`).
void ResampleRows(const TImage32 &source, TImage32 &destination, const TKernels &kernels) {
  const std::uint32_t from = source.GetWidth();
  const std::uint32_t to = destination.GetWidth();
  const std::uint32_t rows = source.GetHeight();
  if (to < from) {
    const std::uint32_t grouped = rows - rows % kRowsPerReduction;
    for (std::uint32_t y = 0; y < grouped; y += kRowsPerReduction) {
      const std::uint32_t *sources[kRowsPerReduction] = {
          source.GetRow(y), source.GetRow(y + 1), source.GetRow(y + 2), source.GetRow(y + 3)};
      std::uint32_t *destinations[kRowsPerReduction] = {
          destination.GetRow(y), destination.GetRow(y + 1), destination.GetRow(y + 2),
          destination.GetRow(y + 3)};
      kernels.ShrinkFourRows(sources, from, destinations, to);
    }
    for (std::uint32_t y = grouped; y < rows; ++y) {
      kernels.ShrinkRow(source.GetRow(y), from, destination.GetRow(y), to);
    }
  } else if (to > from) {
    const std::uint64_t step = EnlargeStep(from, to);
    for (std::uint32_t y = 0; y < rows; ++y) {
      kernels.EnlargeRow(source.GetRow(y), from, destination.GetRow(y), to, step);
    }
  } else if (source.GetDataSize() != 0) {
    std::memcpy(destination.GetPixels(), source.GetPixels(), source.GetDataSize());
  }
}

} // namespace

void Resample(TImage32 &destination, const TImage32 &source, const TKernels &kernels) {
  const std::uint32_t width = source.GetWidth();
  const std::uint32_t height = source.GetHeight();
  const std::uint32_t targetWidth = destination.GetWidth();
  const std::uint32_t targetHeight = destination.GetHeight();
  if (destination.GetPixelCount() == 0) {
    return;
  }
  if (source.GetPixelCount() == 0) {
    std::memset(destination.GetPixels(), 0, destination.GetDataSize());
    return;
  }
  if (width == targetWidth && height == targetHeight) {
    destination = source;
    return;
  }
  if (width < targetWidth && height < targetHeight) {
    kernels.EnlargeBilinear(source, destination, EnlargeStep(width, targetWidth),
                            EnlargeStep(height, targetHeight));
    return;
  }
  if (height == targetHeight) {
    ResampleRows(source, destination, kernels);
    return;
  }
  // The columns are resampled as the rows of the transposed picture.
  TImage32 columns(height, targetWidth);
  if (width == targetWidth) {
    kernels.TransposeImage(source, columns);
  } else {
    TImage32 rows(targetWidth, height);
    ResampleRows(source, rows, kernels);
    kernels.TransposeImage(rows, columns);
  }
  TImage32 resampled(targetHeight, targetWidth);
  ResampleRows(columns, resampled, kernels);
  kernels.TransposeImage(resampled, destination);
}

} // namespace ImageResampling

template <class TPixel> void TImage<TPixel>::Resize([[maybe_unused]] TImageSize size) {
  if constexpr (sizeof(TPixel) == sizeof(std::uint32_t)) {
    if (size == GetSize()) {
      return;
    }
    TImage resized(size);
    ImageResampling::Resample(resized, *this, ImageResampling::Sse2Kernels());
    SwapPixels(resized);
  }
}

template void TImage<std::uint32_t>::Resize(TImageSize);
template void TImage<std::uint64_t>::Resize(TImageSize);

} // namespace Qelvane
