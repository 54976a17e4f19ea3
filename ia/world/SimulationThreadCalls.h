// Calls that other threads (the interface, job threads) make into simulation objects are carried
// to the simulation thread instead of running where they were made: they wait in the process's
// queue of calls for the simulation thread and run, oldest first, when the world starts its next
// tick, so that no simulation state is ever touched by two threads.
#pragma once

#include "core/commandbuffers/DeferredCall.h"

namespace Qelvane::IA {

// True on the simulation thread, and on any thread while none has been named (tools, tests).
bool IsOnSimulationThread();
// Runs the call now on the simulation thread; from another thread queues it for the simulation
// thread's next tick. Answers false, the call deleted unrun, when no queue exists to carry it.
bool RunOnSimulationThread(TDeferredCallHolder call);
// Runs every call queued for the simulation thread, in posting order; simulation thread only.
void RunQueuedSimulationThreadCalls();

} // namespace Qelvane::IA
