// Condition variable of the engine, always used with its critical section held by the waiter. A
// wait that lasts longer than the variable's warning interval writes a line to the debug output
// for every interval that passes and goes on waiting, so that a lost wake-up shows up in the logs.
// The engine's users pass 30000 ms. This platform always has native condition variables.
#pragma once

#include "core/platform/ConditionVariable.h"

#include <cstdint>

namespace Qelvane {

class TCriticalSection;

// Records that the platform's condition variables are usable. The program's entry point calls it
// once, after the core start-up and before any condition variable exists; further calls change
// nothing.
void ProbeConditionVariableSupport();

// True once the probe has run and found native support.
bool HasNativeConditionVariables();

class TConditionVariable {
public:
  // The interval the engine's users pass.
  static constexpr std::uint32_t DefaultWarningIntervalMs = 30000;

  // Works with the section (not owned); the debug name is for the reader of the call site only.
  TConditionVariable(TCriticalSection &section, const char *debugName,
                     std::uint32_t warningIntervalMs = DefaultWarningIntervalMs);
  TConditionVariable(const TConditionVariable &) = delete;
  TConditionVariable &operator=(const TConditionVariable &) = delete;

  // Releases the section (held once by the caller), sleeps until woken, and holds the section
  // again on return. Wake-ups may be spurious: callers re-check their condition.
  void Wait();
  // As Wait with a limit; true when the time ran out, false when woken.
  bool TimedWait(std::uint32_t milliseconds);
  // Wakes one waiter.
  void WakeOne();
  // Wakes every waiter.
  void WakeAll();

private:
  Platform::ConditionVariable NativeVariable;
  TCriticalSection &Section;
  std::uint32_t WarningIntervalMs;
};

} // namespace Qelvane
