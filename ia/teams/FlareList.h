// A side's list of smoke markers: the flares its player drops on the map to point things out to
// allies, launched and cancelled by the flare commands. A side owns one only in the game modes
// that show flares; it follows the battle's phase changes, since markers are placed and shown by
// phase. The markers come with the battle's presentation, which installs the maker of these
// lists through the side's neighbours.
#pragma once

#include <cstdint>

namespace Qelvane::IA {

class TFlareList {
public:
  virtual ~TFlareList() = default;
  // The battle entered the phase (a game-phase type).
  virtual void OnGamePhaseChanged(std::int32_t phase) = 0;
};

} // namespace Qelvane::IA
