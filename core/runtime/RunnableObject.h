#pragma once
// An object whose Run executes on a thread of its own: the simulation thread ("IA"), the online
// operation worker and the profile event worker. Run polls IsStopRequested; the owner ends it
// with RequestStopAndJoin. A Run that throws is reported in a message box and ends its thread
// with exit code 1; the process goes on.
#include "core/platform/Thread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Qelvane {

class TRunnableObject {
public:
  // Records the creating thread.
  TRunnableObject();
  // Releases the thread without waiting; owners call RequestStopAndJoin first.
  virtual ~TRunnableObject();
  TRunnableObject(const TRunnableObject &) = delete;
  TRunnableObject &operator=(const TRunnableObject &) = delete;

  // Runs Run on a new thread with the system's default stack, the name and the priority level;
  // returns the thread's identifier (0 when it cannot be created). The preferred processor and
  // the stack size are accepted and not applied.
  uint32_t Start(int preferredProcessor, int priorityLevel, std::size_t stackSize,
                 const char *name);
  // Runs the body on the calling thread, between the start and end hooks.
  void RunOnCallingThread();
  // Asks Run to end and waits for its thread.
  void RequestStopAndJoin();
  // True from Start until Run has ended.
  bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }
  // True once a stop was asked for.
  bool IsStopRequested() const { return m_StopRequested.load(std::memory_order_acquire); }
  uint32_t GetThreadId() const { return m_ThreadId; }
  uint32_t GetCreatorThreadId() const { return m_CreatorThreadId; }
  // The thread's exit code once it has ended (0 normal, 1 after a failure of Run); false while
  // it runs or when it never started.
  bool GetExitCode(uint32_t &exitCode) const;

protected:
  // The body, run on the thread.
  virtual void Run() = 0;

private:
  static uint32_t RunnableObjectEntry(void *parameter);

  Platform::Thread m_Thread;
  uint32_t m_ThreadId = 0;
  uint32_t m_CreatorThreadId = 0;
  std::atomic<bool> m_Running{false};
  std::atomic<bool> m_StopRequested{false};
  bool m_Joined = false;
  uint32_t m_ExitCode = 0;
};

} // namespace Qelvane
