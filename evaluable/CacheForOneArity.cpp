#include "evaluable/CacheForOneArity.h"

namespace Qelvane::Evaluable {

std::uint32_t HashCacheKeyWords(const std::uint64_t *words, std::uint32_t count) {
  // The seed of the word-sequence hash.
  std::uint32_t h = 68543541u;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t folded = std::uint32_t(words[i] ^ (words[i] >> 32));
    h = HashWrap::HashInteger32((h * 3u) ^ (folded + (h >> 15)) ^ i);
  }
  return h;
}

template class TCacheForOneArity<0>;
template class TCacheForOneArity<1>;
template class TCacheForOneArity<2>;
template class TCacheForOneArity<3>;
template class TCacheForOneArity<4>;
template class TCacheForOneArity<5>;
template class TCacheForOneArity<6>;
template class TCacheForOneArity<7>;
template class TCacheForOneArity<8>;
template class TCacheForOneArity<9>;

} // namespace Qelvane::Evaluable
