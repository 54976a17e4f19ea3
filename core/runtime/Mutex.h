// Mutex of the engine that a thread can wait on together with events: it serves the hand-over
// queue between the main thread and the simulation thread. Any thread may wait for it; only the
// owner releases it. Everywhere else the engine locks with TCriticalSection, which is faster.
#pragma once

#include <memory>

namespace Qelvane {

namespace Platform {
class WaitableMutex;
}

class TMutex {
public:
  // Creates the mutex, not owned. The engine's mutexes are unnamed; a name is accepted and unused.
  explicit TMutex(const char *name = nullptr);
  ~TMutex();
  TMutex(const TMutex &) = delete;
  TMutex &operator=(const TMutex &) = delete;

  // Waits without time-out for ownership (re-entrant for the owner).
  void Lock();
  // Releases one level of ownership; a thread that does not own it changes nothing.
  void Unlock();
  // Takes ownership and gives it back at once: waits until no other thread holds the mutex.
  void WaitAndRelease();

  // The platform mutex, for waits on several objects at once.
  Platform::WaitableMutex &Native() { return *NativeMutex; }

private:
  std::unique_ptr<Platform::WaitableMutex> NativeMutex;
};

} // namespace Qelvane
