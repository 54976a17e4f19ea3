// A timer notification interface kept for code that schedules periodic work; nothing in the
// engine implements it yet.
#pragma once

namespace Qelvane {

class IIOnTimer {
public:
  virtual ~IIOnTimer() = default;
  // Called when the timer fires.
  virtual void OnTimer() = 0;
};

} // namespace Qelvane
