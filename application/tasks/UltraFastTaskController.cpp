#include "application/tasks/UltraFastTaskController.h"

namespace Qelvane {

void TUltraFastTaskController::Poll() {
  if (Polling) {
    return;
  }
  ++PollCount;
  if (TimerCallbacks.empty()) {
    return;
  }
  Polling = true;
  struct TPollingReset {
    bool &Flag;
    ~TPollingReset() { Flag = false; }
  } reset{Polling};
  for (std::uint32_t i = 0; i < TimerCallbacks.size(); ++i) {
    TimerCallbacks[i]->OnTimer();
  }
}

} // namespace Qelvane
