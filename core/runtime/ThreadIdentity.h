#pragma once
// The thread identities the engine keeps: the main thread (the one that ran static
// initialisation), the simulation thread while it runs, and the asynchronous job system's disk
// threads, so code can ask which kind of thread it runs on.
#include <cstdint>

namespace Qelvane {

// Most disk threads the job system creates.
constexpr int kMaximumDiskThreads = 3;

// Identifier of the thread that ran static initialisation.
uint32_t GetMainThreadId();
// The simulation thread's identifier, 0 while no simulation thread runs.
uint32_t GetSimulationThreadId();
// Recorded by the simulation thread when its body starts; reset to 0 when it ends.
void SetSimulationThreadId(uint32_t threadId);
// Records a disk thread in the first free entry; does nothing when all are taken.
void RegisterDiskThread(uint32_t threadId);
// True when the calling thread is a registered disk thread.
bool IsDiskThread();

} // namespace Qelvane
