#include "core3d/fft/FftNaturalOrder.h"

#include "core3d/fft/FftComplexKernels.h"
#include "core3d/fft/FftFrequencyTables.h"
#include "core3d/fft/FftScalingKernels.h"
#include "core3d/fft/FftScratch.h"

#include <array>
#include <cstring>
#include <utility>

namespace Qelvane {
namespace {

using ScalarKernels = FftDetail::TComplexKernels<FftDetail::TScalarLane>;
using ScalarScaling = FftDetail::TScalingKernels<FftDetail::TScalarLane>;
using TScalarOperation = void (*)(TFftComplex *);

template <std::uint32_t N> void ScalarForward(TFftComplex *a) {
  ScalarKernels::Forward<N>(a);
}

// Scale by 1/N, then the inverse (the size-2 forward for N = 2, its own inverse).
template <std::uint32_t N> void ScalarInverseScaled(TFftComplex *a) {
  ScalarScaling::ScaleBlocks(a, N, 1.0f / N);
  if constexpr (N == 2) {
    ScalarKernels::Forward<2>(a);
  } else {
    ScalarKernels::Inverse<N>(a);
  }
}

template <std::size_t... K>
constexpr std::array<TScalarOperation, FftSizeTableSlots> ForwardTable(std::index_sequence<K...>) {
  return {nullptr, &ScalarForward<(2u << K)>...};
}
template <std::size_t... K>
constexpr std::array<TScalarOperation, FftSizeTableSlots>
InverseScaledTable(std::index_sequence<K...>) {
  return {nullptr, &ScalarInverseScaled<(2u << K)>...};
}

constexpr auto ScalarForwardBySize = ForwardTable(std::make_index_sequence<FftMaxLog2Size>());
constexpr auto ScalarInverseScaledBySize =
    InverseScaledTable(std::make_index_sequence<FftMaxLog2Size>());

// The size index of a call whose two arrays hold the same supported count, else 0.
std::uint32_t SizeIndexOfPair(const TFftArrayRef *out, const TFftArrayRef *in) {
  return out->count == in->count ? FftSizeIndex(out->count) : 0;
}

} // namespace

void FftForwardNaturalOrder(const TFftArrayRef *out, const TFftArrayRef *in) {
  const std::uint32_t k = SizeIndexOfPair(out, in);
  if (k == 0) {
    return;
  }
  const std::uint32_t n = out->count;
  FftDetail::TFftScratch scratch(n * std::uint32_t(sizeof(TFftComplex)));
  TFftComplex *work = scratch.Get<TFftComplex>();
  std::memcpy(work, in->data, n * sizeof(TFftComplex));
  ScalarForwardBySize[k](work);
  const std::uint32_t *frequencies = FftFrequencyTables.GetComplexFrequencies(k);
  auto *target = static_cast<TFftComplex *>(out->data);
  for (std::uint32_t i = 0; i < n; ++i) {
    target[frequencies[i]] = work[i];
  }
}

void FftInverseScaledNaturalOrder(const TFftArrayRef *out, const TFftArrayRef *in) {
  const std::uint32_t k = SizeIndexOfPair(out, in);
  if (k == 0) {
    return;
  }
  const std::uint32_t n = out->count;
  const bool inPlace = in->data == out->data;
  FftDetail::TFftScratch scratch(n * std::uint32_t(sizeof(TFftComplex)));
  TFftComplex *work = inPlace ? scratch.Get<TFftComplex>() : static_cast<TFftComplex *>(out->data);
  const std::uint32_t *frequencies = FftFrequencyTables.GetComplexFrequencies(k);
  const auto *source = static_cast<const TFftComplex *>(in->data);
  for (std::uint32_t i = 0; i < n; ++i) {
    work[i] = source[frequencies[i]];
  }
  ScalarInverseScaledBySize[k](work);
  if (inPlace) {
    std::memcpy(out->data, work, n * sizeof(TFftComplex));
  }
}

} // namespace Qelvane
