#pragma once
// The base of every long-lived engine thread (job workers, the command-buffer evaluator, network,
// sound and input threads): a looping body with a wake event and a stop event.
//
//   void TMyWorker::Loop() {
//     while (!WaitForWakeOrStop()) {
//       DoPendingWork();
//     }
//   }
//
// Producers call Wake after queuing work (wake-ups given while the thread is busy collapse into
// one); the owner calls Stop, usually from its destructor. The thread is created held at a start
// gate so the derived class finishes its construction before Loop runs; Start opens the gate. A
// Loop that throws is reported in a last-resort box and ends the process.
#include "core/platform/Event.h"
#include "core/platform/Thread.h"
#include "core/platform/Waitable.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Qelvane {

class TBasicThread {
public:
  // Creates the two events and the thread (held at its gate) with the stack size, and applies the
  // priority level. Throws EException "CreateThread failed" when the thread cannot be created.
  TBasicThread(int preferredProcessor, int priorityLevel, std::size_t stackSize);
  // Closes the events. The owner has stopped the thread; a thread never started does not run.
  virtual ~TBasicThread();
  TBasicThread(const TBasicThread &) = delete;
  TBasicThread &operator=(const TBasicThread &) = delete;

  // Names the thread and lets Loop run. A thread is started once.
  void Start(const char *name);
  // Lets one wait of the loop through.
  void Wake();
  // Waits for the stop event or a wake-up; true only for the stop event, which answers every
  // later wait at once. False after a wake-up or when the milliseconds ran out.
  bool WaitForWakeOrStop(uint32_t milliseconds = Platform::kInfiniteWait);
  // Unless Loop has already returned: sets the stop event and waits for the thread to end. Only
  // for a started thread.
  void Stop();
  // True when called from the thread itself.
  bool IsCurrentThread() const { return m_Thread.IsCurrent(); }
  uint32_t GetThreadId() const { return m_ThreadId; }
  bool IsStarted() const { return m_Started; }
  // True once Loop has returned normally.
  bool IsFinished() const { return m_Finished.load(std::memory_order_acquire); }
  int GetPreferredProcessor() const { return m_PreferredProcessor; }

protected:
  // The body, run on the thread.
  virtual void Loop() = 0;

private:
  static uint32_t BasicThreadEntry(void *parameter);

  uint32_t m_ThreadId = 0;
  Platform::Thread m_Thread;
  Platform::Event m_WakeEvent{true, false};
  Platform::Event m_StopEvent{false, false};
  // The stop event first: it wins when both are set.
  Platform::Waitable *m_WaitPair[2] = {&m_StopEvent, &m_WakeEvent};
  std::atomic<bool> m_Finished{false};
  int m_PreferredProcessor = 0;
  bool m_Started = false;
};

} // namespace Qelvane
