// The base of the online client's short-lived worker threads, which do the few things that block
// (a host-name look-up, the discovery of the external address): a basic thread of low priority
// with a "done" event that the network thread polls. The event stays set once set, so both the
// operation waiting for the result and the thread list that reaps the thread can see it.
#pragma once

#include "core/runtime/BasicThread.h"
#include "core/runtime/Event.h"

#include <cstdint>

namespace Qelvane::ZMX {

class TBasicNetworkThread : public TBasicThread {
public:
  // The stack the workers ask for: they only call the system and store a result.
  static constexpr std::size_t kStackSize = 131072;

  // Created held at its gate, below normal priority; the derived class starts it.
  TBasicNetworkThread();
  ~TBasicNetworkThread() override;

  // Waits at most that many milliseconds for the work to be done; true once it is.
  bool WaitDone(std::uint32_t milliseconds) { return Done.TryWait(milliseconds); }

protected:
  // Called by the derived loop once its result is stored.
  void SignalDone() { Done.Set(); }

private:
  TEvent Done{false, false};
};

} // namespace Qelvane::ZMX
