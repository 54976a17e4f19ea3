#include "core/runtime/RunnableObject.h"

#include "core/runtime/CaughtExceptionBox.h"
#include "core/runtime/ThreadHooks.h"
#include "core/runtime/ThreadPriority.h"

namespace Qelvane {

namespace {

// Source line that identifies the failure box in the ignore-always memory.
constexpr int32_t kFailureBoxLine = 52;
constexpr uint32_t kFailedExitCode = 1;

// Clears the running flag and runs the end hook on every way out of the body.
class TRunGuard {
public:
  explicit TRunGuard(std::atomic<bool> &running) : m_Running(running) {}
  ~TRunGuard() {
    m_Running.store(false, std::memory_order_release);
    if (m_Started) {
      QelCore_CleanupThread();
    }
  }
  void Started() { m_Started = true; }

private:
  std::atomic<bool> &m_Running;
  bool m_Started = false;
};

} // namespace

TRunnableObject::TRunnableObject() : m_CreatorThreadId(Platform::CurrentThreadId()) {}

TRunnableObject::~TRunnableObject() = default;

uint32_t TRunnableObject::Start(int, int priorityLevel, std::size_t, const char *name) {
  m_Running.store(true, std::memory_order_release);
  if (m_Thread.Create(&RunnableObjectEntry, this, 0) != 0) {
    m_Running.store(false, std::memory_order_release);
    return 0;
  }
  m_ThreadId = m_Thread.Id();
  m_Thread.SetName(name);
  ApplyThreadPriority(m_ThreadId, priorityLevel);
  m_Thread.Start();
  return m_ThreadId;
}

void TRunnableObject::RunOnCallingThread() {
  TRunGuard guard(m_Running);
  QelCore_StartupThread();
  guard.Started();
  Run();
}

void TRunnableObject::RequestStopAndJoin() {
  m_StopRequested.store(true, std::memory_order_release);
  if (m_Thread.Join(&m_ExitCode)) {
    m_Joined = true;
  }
}

bool TRunnableObject::GetExitCode(uint32_t &exitCode) const {
  if (!m_Joined) {
    return false;
  }
  exitCode = m_ExitCode;
  return true;
}

uint32_t TRunnableObject::RunnableObjectEntry(void *parameter) {
  TRunnableObject *self = static_cast<TRunnableObject *>(parameter);
  try {
    TRunGuard guard(self->m_Running);
    QelCore_StartupThread();
    guard.Started();
    self->Run();
    return 0;
  } catch (...) {
    if (!ShowCaughtExceptionBox(kFailureBoxLine)) {
      throw;
    }
  }
  return kFailedExitCode;
}

} // namespace Qelvane
