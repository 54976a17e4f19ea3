// The light timer mechanism beside the main task controller, polled after every layer run. It
// keeps a list of timer callbacks; a poll that starts while another is under way (a callback
// running layers) returns at once.
#pragma once

#include "core/memory/Singleton.h"
#include "core/runtime/IOnTimer.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane {

class TUltraFastTaskController final : public Meta::TSingleton<TUltraFastTaskController, 0> {
public:
  // No callback; published as the instance.
  TUltraFastTaskController() : TSingleton(this) {}
  ~TUltraFastTaskController() override = default;

  // Calls every timer callback once, unless a poll is already under way.
  void Poll();
  // Polls started since construction (re-entrant ones not counted).
  std::uint32_t GetPollCount() const { return PollCount; }

private:
  evector<IIOnTimer *> TimerCallbacks;
  bool Polling = false;
  std::uint32_t PollCount = 0;
};

} // namespace Qelvane
