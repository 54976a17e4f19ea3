// The global shutdown gate: eleven critical sections that working threads pass after every job.
// At the very end of the process the gate is closed (all sections entered and kept), so that any
// thread that still reaches the gate stops there for good instead of running into services that
// are being torn down.
#pragma once

#include <cstdint>

namespace Qelvane {

// Number of gate sections; a thread uses the one of its identifier modulo this count.
inline constexpr std::uint32_t ShutdownGateSectionCount = 11;

// Index of the gate section that a thread of the given identifier passes.
constexpr std::uint32_t ShutdownGateIndex(std::uint32_t threadId) {
  return threadId % ShutdownGateSectionCount;
}

// Enters and leaves at once the calling thread's gate section; blocks for good once the gate is
// closed.
void PassShutdownGate();

// Enters all gate sections in index order and never leaves them. For the last moments of the
// process.
void CloseShutdownGate();

} // namespace Qelvane
