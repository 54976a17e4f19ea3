// Receiver of the window system's events. The platform window pumps the events of its display
// service and hands each one, after its own bookkeeping (focus, minimised state, size), to the
// one listener installed: the user-input layer of the platform. The event type is the window
// system's own, so only code of the platform layer can read it.
#pragma once

union SDL_Event;

namespace Qelvane::Platform {

class WindowEventListener {
public:
  virtual ~WindowEventListener() = default;
  // Receives one event, on the thread that pumps them (the main thread).
  virtual void OnWindowSystemEvent(const SDL_Event &event) = 0;
};

} // namespace Qelvane::Platform
