// Event of the engine: a flag that threads wait for. An auto-reset event lets one wait through per
// set and clears itself; a manual-reset one stays set until reset. Close gives the event up early;
// a closed event is never set: waits on it fail at once and set and reset do nothing.
#pragma once

#include <cstdint>
#include <memory>

namespace Qelvane {

namespace Platform {
class Event;
}

class TEvent {
public:
  TEvent(bool autoReset, bool initiallySet);
  ~TEvent();
  TEvent(const TEvent &) = delete;
  TEvent &operator=(const TEvent &) = delete;

  // Sets the event.
  void Set();
  // Clears the event.
  void Reset();
  // Waits without time-out until the event is set (taking it when auto-reset); returns at once on
  // a closed event.
  void Wait();
  // Waits at most the time; true when the event was set in time.
  bool TryWait(std::uint32_t milliseconds);
  // TryWait with 1 ms.
  bool Poll();
  // Closes the event; the handle becomes invalid.
  void Close();
  // False once closed.
  bool IsValid() const { return NativeEvent != nullptr; }

  // The platform event, for waits on several objects at once; null once closed.
  Platform::Event *Native() { return NativeEvent.get(); }

private:
  std::unique_ptr<Platform::Event> NativeEvent;
};

} // namespace Qelvane
