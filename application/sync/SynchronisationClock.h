// The presentation clock that the hand-overs carry from the main thread to the simulation: the
// turn and the seconds of the main task layer that runs the main thread's hand-over.
#pragma once

#include <cstdint>

namespace Qelvane {

struct TSynchronisationClock {
  std::uint32_t Turn = 0;
  double Seconds = 0;
};

} // namespace Qelvane
