#include "python/InterpreterLock.h"

#include "core/runtime/CriticalSection.h"
#include "python/PythonApi.h"

#include <atomic>

namespace Qelvane::Python {

namespace {

// Created at static initialisation, deleted at process exit.
TCriticalSection &InterpreterLockSection() {
  static TCriticalSection section;
  return section;
}

// Each interpreter run has a number; a thread's kept state belongs to the run it was made in.
// Written under the lock, read by threads that hold it.
std::atomic<std::uint32_t> g_InterpreterRun{0};
bool g_InterpreterRunning = false;

// The calling thread's side of the lock.
struct TThreadHold {
  // Nesting depth of the thread's entries.
  std::uint32_t Depth = 0;
  // The thread's interpreter state and the run that made it.
  PyThreadState *State = nullptr;
  std::uint32_t StateRun = 0;
  // True while the state is current (the thread holds the interpreter's own lock).
  bool Current = false;
};

thread_local TThreadHold t_Hold;

void MakeStateCurrent(TThreadHold &hold) {
  const std::uint32_t run = g_InterpreterRun.load(std::memory_order_relaxed);
  if (hold.State == nullptr || hold.StateRun != run) {
    // The state of an earlier run went with its interpreter.
    hold.State = PyThreadState_New(PyInterpreterState_Main());
    hold.StateRun = run;
  }
  PyEval_RestoreThread(hold.State);
  hold.Current = true;
}

} // namespace

void EnterInterpreterLock() {
  InterpreterLockSection().Enter("InterpreterLock");
  TThreadHold &hold = t_Hold;
  if (hold.Depth++ == 0 && g_InterpreterRunning) {
    MakeStateCurrent(hold);
  }
}

void LeaveInterpreterLock() {
  TThreadHold &hold = t_Hold;
  if (--hold.Depth == 0 && hold.Current) {
    hold.State = PyEval_SaveThread();
    hold.Current = false;
  }
  InterpreterLockSection().Leave();
}

namespace Detail {

void AdoptStartingThreadState() {
  TThreadHold &hold = t_Hold;
  g_InterpreterRun.fetch_add(1, std::memory_order_relaxed);
  g_InterpreterRunning = true;
  hold.State = PyThreadState_Get();
  hold.StateRun = g_InterpreterRun.load(std::memory_order_relaxed);
  hold.Current = true;
}

void ForgetThreadStates() {
  TThreadHold &hold = t_Hold;
  g_InterpreterRunning = false;
  hold.State = nullptr;
  hold.Current = false;
  // Other threads' states carry the old run number: they are replaced at their next entry.
  g_InterpreterRun.fetch_add(1, std::memory_order_relaxed);
}

} // namespace Detail

} // namespace Qelvane::Python
