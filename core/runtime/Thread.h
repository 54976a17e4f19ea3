#pragma once
// A plain engine thread that runs a given routine once (the computer opponent's planning threads
// start this way). The routine brackets its own body with the start and end hooks.
#include "core/platform/Thread.h"

#include <cstddef>
#include <cstdint>

namespace Qelvane {

class TThread {
public:
  // Stack of the short form of Start.
  static constexpr std::size_t kDefaultStackSize = 64 * 1024;

  TThread() = default;
  // Releases the thread; a started thread should have been joined.
  virtual ~TThread();
  TThread(const TThread &) = delete;
  TThread &operator=(const TThread &) = delete;

  // Runs routine(parameter) on a new thread with the stack size, the name and the priority
  // level. False when the thread cannot be created.
  bool Start(Platform::ThreadRoutine routine, void *parameter, int priorityLevel,
             std::size_t stackSize, const char *name);
  // Runs routine(this) with a 64 KiB stack, normal priority and the name "To be named".
  bool Start(Platform::ThreadRoutine routine);
  // Waits without time-out for the routine to end.
  void Join() { TryJoin(); }
  // The same, answering whether the wait succeeded (false when nothing is running).
  bool TryJoin(uint32_t *exitCode = nullptr);
  bool IsStarted() const { return m_Started; }
  // Clears the started flag.
  void ClearStarted() { m_Started = false; }
  uint32_t GetThreadId() const { return m_ThreadId; }

private:
  Platform::Thread m_Thread;
  uint32_t m_ThreadId = 0;
  bool m_Started = false;
};

} // namespace Qelvane
