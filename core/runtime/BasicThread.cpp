#include "core/runtime/BasicThread.h"

#include "core/platform/WaitMultiple.h"
#include "core/runtime/BlockingMessageBox.h"
#include "core/runtime/ClassWithVirtualDestructor.h"
#include "core/runtime/Exception.h"
#include "core/runtime/ThreadHooks.h"
#include "core/runtime/ThreadPriority.h"

#include <cstdio>
#include <new>
#include <typeinfo>

namespace Qelvane {

namespace {

// Room of the failure text: the message is cut to fit, always terminated.
constexpr std::size_t kFailureTextSize = 4096;

} // namespace

TBasicThread::TBasicThread(int preferredProcessor, int priorityLevel, std::size_t stackSize)
    : m_PreferredProcessor(preferredProcessor) {
  if (m_Thread.Create(&BasicThreadEntry, this, stackSize) != 0) {
    throw EException("CreateThread failed");
  }
  m_ThreadId = m_Thread.Id();
  ApplyThreadPriority(m_ThreadId, priorityLevel);
}

TBasicThread::~TBasicThread() = default;

void TBasicThread::Start(const char *name) {
  m_Thread.SetName(name);
  m_Started = true;
  m_Thread.Start();
}

void TBasicThread::Wake() {
  m_WakeEvent.Set();
}

bool TBasicThread::WaitForWakeOrStop(uint32_t milliseconds) {
  return Platform::WaitForAny(m_WaitPair, 2, milliseconds) == 0;
}

void TBasicThread::Stop() {
  if (IsFinished()) {
    return;
  }
  m_StopEvent.Set();
  m_Thread.Join();
}

uint32_t TBasicThread::BasicThreadEntry(void *parameter) {
  TBasicThread *self = static_cast<TBasicThread *>(parameter);
  QelCore_StartupThread();
  char text[kFailureTextSize];
  try {
    self->Loop();
  } catch (const EException &failure) {
    const TQelString<char> type = RTTI::DemangledTypeName(typeid(failure).name());
    std::snprintf(text, sizeof(text), "%s raised in basic thread loop %d\n%s\n", type.c_str(),
                  static_cast<int>(Platform::CurrentThreadId()), failure.what());
    ShowBlockingMessageBox(text, type.c_str());
    throw;
  } catch (const std::bad_alloc &) {
    std::snprintf(text, sizeof(text), "OUT OF MEMORY error in basic thread loop %d\n",
                  static_cast<int>(Platform::CurrentThreadId()));
    ShowBlockingMessageBox(text, "Out of memory");
    throw;
  } catch (const std::exception &failure) {
    const TQelString<char> type = RTTI::DemangledTypeName(typeid(failure).name());
    std::snprintf(text, sizeof(text), "Unexpected %s in basic thread loop %d\n", type.c_str(),
                  static_cast<int>(Platform::CurrentThreadId()));
    ShowBlockingMessageBox(text, "Exception");
    throw;
  }
  QelCore_CleanupThread();
  self->m_Finished.store(true, std::memory_order_release);
  return 0;
}

} // namespace Qelvane
