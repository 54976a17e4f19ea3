#include "core/runtime/StreamingCopy.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Qelvane {

namespace {

// How far ahead of the copy the source is prefetched.
constexpr std::size_t kPrefetchDistance = 128;

bool IsAligned16(const void *p) {
  return (reinterpret_cast<std::uintptr_t>(p) & 15u) == 0;
}

} // namespace

void StreamingCopy(void *destination, const void *source, std::size_t count) {
#if defined(__SSE2__)
  if (!IsAligned16(source) || (count & 3u) != 0) {
    std::memcpy(destination, source, count);
    return;
  }
  auto *out = static_cast<unsigned char *>(destination);
  const auto *in = static_cast<const unsigned char *>(source);
  const bool streamable = IsAligned16(out);
  auto store = [streamable](unsigned char *to, __m128i v) {
    if (streamable) {
      _mm_stream_si128(reinterpret_cast<__m128i *>(to), v);
    } else {
      _mm_storeu_si128(reinterpret_cast<__m128i *>(to), v);
    }
  };
  for (; count >= 64; count -= 64, in += 64, out += 64) {
    _mm_prefetch(reinterpret_cast<const char *>(in + kPrefetchDistance), _MM_HINT_NTA);
    const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i *>(in));
    const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i *>(in + 16));
    const __m128i c = _mm_load_si128(reinterpret_cast<const __m128i *>(in + 32));
    const __m128i d = _mm_load_si128(reinterpret_cast<const __m128i *>(in + 48));
    store(out, a);
    store(out + 16, b);
    store(out + 32, c);
    store(out + 48, d);
  }
  for (; count >= 16; count -= 16, in += 16, out += 16) {
    store(out, _mm_load_si128(reinterpret_cast<const __m128i *>(in)));
  }
  for (; count >= 4; count -= 4, in += 4, out += 4) {
    int word;
    std::memcpy(&word, in, 4);
    _mm_stream_si32(reinterpret_cast<int *>(out), word);
  }
  _mm_sfence();
#else
  std::memcpy(destination, source, count);
#endif
}

void CopyWiden16To32(std::uint32_t *destination, const std::uint16_t *source, std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i < count && !IsAligned16(destination + i); ++i) {
    destination[i] = source[i];
  }
  const __m128i zero = _mm_setzero_si128();
  for (; i + 8 <= count; i += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + i));
    _mm_store_si128(reinterpret_cast<__m128i *>(destination + i), _mm_unpacklo_epi16(units, zero));
    _mm_store_si128(reinterpret_cast<__m128i *>(destination + i + 4),
                    _mm_unpackhi_epi16(units, zero));
  }
#endif
  for (; i < count; ++i) {
    destination[i] = source[i];
  }
}

} // namespace Qelvane
