// What a side did during the match, for the end-of-match screens and the player profile. Every
// side embeds one record for its whole life. For now it counts the player's actions: the unit
// commands executed for the side, not counting those of the deployment phase, when plans are
// still being laid rather than played.
#pragma once

#include <cstdint>

namespace Qelvane::IA {

class TTeamStats {
public:
  // Counts one player action unless the world's current game phase is the deployment phase (no
  // world or no phase counts).
  void CountAction();
  // The player actions counted so far.
  std::int32_t GetActionCount() const { return ActionCount; }

private:
  std::int32_t ActionCount = 0;
};

} // namespace Qelvane::IA
