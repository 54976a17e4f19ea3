#include "ia/GameType.h"

#include <atomic>

namespace Qelvane::IA {
namespace {
std::atomic<std::uint32_t> GameTypeValue{0};
}

std::uint32_t GetGameType() { return GameTypeValue.load(std::memory_order_relaxed); }
void SetGameType(std::uint32_t gameType) {
  GameTypeValue.store(gameType, std::memory_order_relaxed);
}

} // namespace Qelvane::IA
