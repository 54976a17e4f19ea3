#include "core/runtime/Thread.h"

#include "core/runtime/ThreadPriority.h"

namespace Qelvane {

namespace {

constexpr int kNormalPriorityLevel = 3;

} // namespace

TThread::~TThread() = default;

bool TThread::Start(Platform::ThreadRoutine routine, void *parameter, int priorityLevel,
                    std::size_t stackSize, const char *name) {
  m_Started = true;
  if (m_Thread.Create(routine, parameter, stackSize) != 0) {
    m_Started = false;
    return false;
  }
  m_ThreadId = m_Thread.Id();
  m_Thread.SetName(name);
  ApplyThreadPriority(m_ThreadId, priorityLevel);
  m_Thread.Start();
  return true;
}

bool TThread::Start(Platform::ThreadRoutine routine) {
  return Start(routine, this, kNormalPriorityLevel, kDefaultStackSize, "To be named");
}

bool TThread::TryJoin(uint32_t *exitCode) {
  return m_Thread.Join(exitCode);
}

} // namespace Qelvane
