// The interpreter lock: every engine entry into the embedded interpreter holds it, whichever
// thread makes it (the main thread during start-up steps and launcher items, the simulation
// thread for the world's script calls). It is one process-wide critical section (re-entrant,
// spin count 4000) joined with the interpreter's own global lock: each engine thread keeps one
// interpreter thread state for the whole run, and the outermost entry of a thread makes that
// state current, the outermost leave releases it. While no interpreter runs, the lock is the
// critical section alone.
#pragma once

#include <cstdint>

namespace Qelvane::Python {

// Takes the lock (again, when the calling thread holds it already).
void EnterInterpreterLock();
// Releases one level of the calling thread's hold.
void LeaveInterpreterLock();

// Holds the interpreter lock from construction to the end of the scope.
class TScopedInterpreterLock {
public:
  TScopedInterpreterLock() { EnterInterpreterLock(); }
  ~TScopedInterpreterLock() { LeaveInterpreterLock(); }
  TScopedInterpreterLock(const TScopedInterpreterLock &) = delete;
  TScopedInterpreterLock &operator=(const TScopedInterpreterLock &) = delete;
};

namespace Detail {
// The host's side (calling thread inside the lock): the interpreter has just started on this
// thread, whose current thread state becomes its kept one until its outermost leave.
void AdoptStartingThreadState();
// The interpreter is about to end on this thread: every kept thread state belongs to it and
// is forgotten (the interpreter deletes them).
void ForgetThreadStates();
} // namespace Detail

} // namespace Qelvane::Python
