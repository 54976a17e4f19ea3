// The engine's lock. Every lock of the program is a critical section: recursive (its owner may
// enter again), spinning 4000 times before it sleeps because holders keep it briefly (pools,
// tables, queues). TScopedLock is the one guard through which every scoped lock is released, also
// when an exception passes.
#pragma once

#include "core/platform/Mutex.h"

#include <cstdint>

namespace Qelvane {

class TCriticalSection {
public:
  // Spins of a contended Enter before sleeping, the same for every critical section.
  static constexpr std::uint32_t SpinCount = 4000;

  TCriticalSection();
  TCriticalSection(const TCriticalSection &) = delete;
  TCriticalSection &operator=(const TCriticalSection &) = delete;

  // Blocks until the calling thread owns the section (at once when it already does). The debug
  // name is for the reader of the call site only.
  void Enter(const char *debugName = nullptr);
  // Enters only when the section is free or already owned by the caller; true when entered.
  bool TryEnter();
  // Releases one level of ownership; only the owner calls it.
  void Leave();

  // The platform lock, for condition variables that sleep on it.
  Platform::Mutex &Native() { return NativeMutex; }

private:
  Platform::Mutex NativeMutex;
};

// Holds a critical section entered from construction to the end of the scope. A null section
// makes a guard that holds nothing.
class TScopedLock {
public:
  explicit TScopedLock(TCriticalSection *section, const char *debugName = nullptr)
      : Section(section) {
    if (Section != nullptr) {
      Section->Enter(debugName);
    }
  }
  explicit TScopedLock(TCriticalSection &section, const char *debugName = nullptr)
      : TScopedLock(&section, debugName) {}
  ~TScopedLock() { Release(); }
  TScopedLock(const TScopedLock &) = delete;
  TScopedLock &operator=(const TScopedLock &) = delete;

  // Leaves the section now when the guard still holds one; the guard then holds nothing.
  void Release() {
    if (Section != nullptr) {
      Section->Leave();
      Section = nullptr;
    }
  }

private:
  TCriticalSection *Section;
};

} // namespace Qelvane
