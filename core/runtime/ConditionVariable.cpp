#include "core/runtime/ConditionVariable.h"

#include "core/platform/DebugOutput.h"
#include "core/runtime/CriticalSection.h"

#include <atomic>

namespace Qelvane {
namespace {

// The line of a wait that outlasts its interval; it names 10 seconds whatever the interval is.
constexpr const char *LongWaitWarning =
    "A TConditionVariable has waited more than 10 secs without being awoken!\n";

std::atomic<bool> NativeSupport{false};

} // namespace

void ProbeConditionVariableSupport() {
  NativeSupport.store(true, std::memory_order_release);
}

bool HasNativeConditionVariables() {
  return NativeSupport.load(std::memory_order_acquire);
}

TConditionVariable::TConditionVariable(TCriticalSection &section, const char *,
                                       std::uint32_t warningIntervalMs)
    : Section(section), WarningIntervalMs(warningIntervalMs) {}

void TConditionVariable::Wait() {
  while (!NativeVariable.WaitFor(Section.Native(), WarningIntervalMs)) {
    Platform::WriteDebugOutput(LongWaitWarning);
  }
}

bool TConditionVariable::TimedWait(std::uint32_t milliseconds) {
  return !NativeVariable.WaitFor(Section.Native(), milliseconds);
}

void TConditionVariable::WakeOne() {
  NativeVariable.WakeOne();
}

void TConditionVariable::WakeAll() {
  NativeVariable.WakeAll();
}

} // namespace Qelvane
