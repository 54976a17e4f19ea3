#pragma once
// The start and end hooks of every thread body of the engine, the main thread's included: the
// start hook guards the thread's stack (overflows are reported instead of silently killing the
// process), registers the thread with the thread-local storage and counts it; the end hook undoes
// both. A thread touches per-thread engine objects (heap, pools, scratch allocator) only between
// the two.
#include <cstdint>

namespace Qelvane {

// Guards the calling thread's stack, registers it with the thread-local storage (when the
// storage exists) and counts it as live. Throws EException "Too many threads!" when the storage
// is full.
void QelCore_StartupThread();
// Destroys the calling thread's per-thread objects, forgets it and counts it as gone.
void QelCore_CleanupThread();
// Threads between their start and end hooks.
int32_t GetLiveThreadCount();
// Gives the calling thread the means to report a stack overflow; writes a debugger line and goes
// on when that is refused.
void ReserveStackGuarantee();

} // namespace Qelvane
