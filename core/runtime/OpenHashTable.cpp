#include "core/runtime/OpenHashTable.h"

#include <cstring>

namespace Qelvane {

void ZeroWords(std::uint32_t *words, std::size_t count) {
  std::memset(words, 0, count * sizeof(std::uint32_t));
}

} // namespace Qelvane
