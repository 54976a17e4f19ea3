#include "core/runtime/OpenHashTable.h"

#include <cstring>

namespace Qelvane {

void OpenHashTableErase(std::uint32_t *slots, std::uint32_t mask, std::uint32_t s, std::uint32_t t,
                        std::uint32_t position) {
  std::uint32_t hole = position;
  for (std::uint32_t next = (position + 1) & mask; slots[next] != 0; next = (next + 1) & mask) {
    const std::uint32_t home = ((slots[next] >> s) << t) & mask;
    // The slot may fill the hole when the hole lies cyclically in [home, next).
    if (((hole - home) & mask) < ((next - home) & mask)) {
      slots[hole] = slots[next];
      hole = next;
    }
  }
  slots[hole] = 0;
}

void ZeroWords(std::uint32_t *words, std::size_t count) {
  std::memset(words, 0, count * sizeof(std::uint32_t));
}

void OpenHashPlace(std::uint32_t *slots, const TOpenHashGeometry &g, std::uint32_t reduced,
                   std::uint32_t index) {
  std::uint32_t position = OpenHashProbeStart(reduced, g);
  while (slots[position] != 0) {
    position = (position + 1) & g.Mask;
  }
  slots[position] = (reduced << g.S) | index;
}

} // namespace Qelvane
