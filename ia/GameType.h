// The game family the running program simulates. Two families share the simulation: the
// settlement-and-economy family and the tactical one; many steps of the tick exist only for the
// latter. The number is process-wide and set once before a battle starts.
#pragma once

#include <cstdint>

namespace Qelvane::IA {

// The settlement-and-economy family.
constexpr std::uint32_t kGameTypeSettlement = 1;
// The tactical battle family.
constexpr std::uint32_t kGameTypeKordane = 3;

// The current game type (0 until set).
std::uint32_t GetGameType();
void SetGameType(std::uint32_t gameType);
// True when the tactical family runs.
inline bool IsKordane() { return GetGameType() == kGameTypeKordane; }

} // namespace Qelvane::IA
