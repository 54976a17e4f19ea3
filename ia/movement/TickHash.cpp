#include "ia/movement/TickHash.h"

#include "core/runtime/Crc.h"

#include <cstring>

namespace Qelvane::IA {

std::uint16_t Hash16(std::uint32_t key, std::uint64_t tick) {
  const std::uint32_t words[4] = {key, 0u, std::uint32_t(tick), std::uint32_t(tick >> 32)};
  unsigned char bytes[sizeof(words)];
  std::memcpy(bytes, words, sizeof(bytes));
  return std::uint16_t(Crc32(bytes, sizeof(bytes)) & 0xFFFFu);
}

} // namespace Qelvane::IA
