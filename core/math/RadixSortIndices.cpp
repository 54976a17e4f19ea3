#include "core/math/RadixSortIndices.h"

#include "core/memory/StackBasedAllocator.h"

#include <cstring>

namespace Qelvane {

namespace {

// The temporary array stays on the caller's stack up to this many bytes.
constexpr std::uint32_t kRadixStackBytes = 16400;
constexpr int kRadixBuckets = 2048;

template <class Index>
void RadixSortPasses(const std::uint32_t *keys, std::uint32_t count, Index *out, Index *tmp) {
  Index histograms[3][kRadixBuckets];
  std::memset(histograms, 0, sizeof(histograms));
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t k = keys[i];
    ++histograms[0][k & 0x7FF];
    ++histograms[1][(k >> 11) & 0x7FF];
    ++histograms[2][k >> 22];
  }
  for (auto &h : histograms) {
    Index sum = 0;
    for (Index &c : h) {
      const Index n = c;
      c = sum;
      sum = Index(sum + n);
    }
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    out[histograms[0][keys[i] & 0x7FF]++] = Index(i);
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const Index j = out[i];
    tmp[histograms[1][(keys[j] >> 11) & 0x7FF]++] = j;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const Index j = tmp[i];
    out[histograms[2][keys[j] >> 22]++] = j;
  }
}

template <class Index>
void RadixSortWithScratch(const std::uint32_t *keys, std::uint32_t count, Index *out) {
  alignas(16) unsigned char onStack[kRadixStackBytes];
  const std::uint32_t bytes = count * std::uint32_t(sizeof(Index));
  TStackBasedBuffer scratch(bytes <= kRadixStackBytes ? onStack : nullptr, bytes);
  RadixSortPasses(keys, count, out, static_cast<Index *>(scratch.GetData()));
}

} // namespace

void RadixSortIndices16(const std::uint32_t *keys, std::uint32_t count, std::uint16_t *out) {
  RadixSortWithScratch(keys, count, out);
}

void RadixSortIndices32(const std::uint32_t *keys, std::uint32_t count, std::uint32_t *out) {
  RadixSortWithScratch(keys, count, out);
}

} // namespace Qelvane
