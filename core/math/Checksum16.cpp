#include "core/math/Checksum16.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>

namespace Qelvane {

namespace {

// Steps of eight words between two folds of the lane sums: small enough that no lane overflows.
constexpr std::uint32_t kChecksumStepsPerFold = 254;

inline std::uint16_t ChecksumWordAt(const unsigned char *p) {
  std::uint16_t w;
  std::memcpy(&w, p, 2);
  return w;
}

inline __m128i ChecksumFold(__m128i x) {
  return _mm_add_epi32(_mm_srli_epi32(x, 16), _mm_and_si128(x, _mm_set1_epi32(0xFFFF)));
}

inline std::uint32_t ChecksumLaneSum(__m128i x) {
  std::uint32_t lanes[4];
  _mm_storeu_si128(reinterpret_cast<__m128i *>(lanes), x);
  return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

} // namespace

std::uint32_t Checksum16(std::uint32_t seed, const void *data, std::uint32_t byteCount) {
  if (byteCount == 0) {
    return seed;
  }
  const unsigned char *p = static_cast<const unsigned char *>(data);
  std::uint32_t sum1 = seed & 0xFFFF;
  std::uint32_t sum2 = seed >> 16;
  std::uint32_t n = byteCount >> 1;

  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t alignedGap = (16 - (address & 15)) & 15;
  const std::uint32_t leading = std::min<std::uint32_t>(n, std::uint32_t((alignedGap + 1) / 2));
  for (std::uint32_t i = 0; i < leading; ++i, p += 2) {
    sum1 += ChecksumWordAt(p);
    sum2 += sum1;
  }
  n -= leading;

  // The lane path only runs for more than eight words; shorter tails follow the one-by-one rule
  // alone (the lanes' starting values would otherwise leak into the sums).
  if (n > 8) {
    __m128i c = _mm_set1_epi32(0xFFFF);
    __m128i d = _mm_set1_epi32(0xFFFF);
    const __m128i ones = _mm_set1_epi16(1);
    while (n > 8) {
      const std::uint32_t m = std::min(n >> 3, kChecksumStepsPerFold);
      n -= 8 * m;
      for (std::uint32_t step = 0; step < m; ++step, p += 16) {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        c = _mm_add_epi32(c, _mm_madd_epi16(words, ones));
        d = _mm_add_epi32(d, c);
      }
      c = ChecksumFold(c);
      d = ChecksumFold(d);
    }
    sum1 += ChecksumLaneSum(c);
    sum2 += ChecksumLaneSum(d);
  }

  for (std::uint32_t i = 0; i < n; ++i, p += 2) {
    sum1 += ChecksumWordAt(p);
    sum2 += sum1;
  }
  return (((sum2 & 0xFFFF) + (sum2 >> 16)) << 16) | ((sum1 & 0xFFFF) + (sum1 >> 16));
}

} // namespace Qelvane
