#include "core/platform/ConditionVariable.h"

#include "core/platform/Mutex.h"
#include "core/platform/Thread.h"

#include <cerrno>
#include <ctime>
#include <pthread.h>

namespace Qelvane::Platform {

namespace {

static_assert(sizeof(pthread_cond_t) <= 48, "ConditionVariable::native_ is too small");
static_assert(alignof(pthread_cond_t) <= 8, "ConditionVariable::native_ is not aligned enough");

pthread_cond_t *Native(unsigned char *storage) {
  return reinterpret_cast<pthread_cond_t *>(storage);
}

pthread_mutex_t *NativeMutex(unsigned char *storage) {
  return reinterpret_cast<pthread_mutex_t *>(storage);
}

} // namespace

ConditionVariable::ConditionVariable() {
  pthread_condattr_t attributes;
  pthread_condattr_init(&attributes);
  pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
  pthread_cond_init(Native(native_), &attributes);
  pthread_condattr_destroy(&attributes);
}

ConditionVariable::~ConditionVariable() {
  pthread_cond_destroy(Native(native_));
}

// The owner bookkeeping of Mutex is cleared while the system mutex is released by the wait, and
// restored (with its re-entry depth) once it is held again.
void ConditionVariable::Wait(Mutex &mutex) {
  const std::uint32_t depth = mutex.depth_;
  mutex.owner_.store(0, std::memory_order_relaxed);
  mutex.depth_ = 0;
  pthread_cond_wait(Native(native_), NativeMutex(mutex.native_));
  mutex.owner_.store(CurrentThreadId(), std::memory_order_relaxed);
  mutex.depth_ = depth;
}

bool ConditionVariable::WaitFor(Mutex &mutex, std::uint32_t milliseconds) {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += time_t(milliseconds / 1000);
  deadline.tv_nsec += long(milliseconds % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  const std::uint32_t depth = mutex.depth_;
  mutex.owner_.store(0, std::memory_order_relaxed);
  mutex.depth_ = 0;
  int result = pthread_cond_timedwait(Native(native_), NativeMutex(mutex.native_), &deadline);
  mutex.owner_.store(CurrentThreadId(), std::memory_order_relaxed);
  mutex.depth_ = depth;
  return result != ETIMEDOUT;
}

void ConditionVariable::WakeOne() {
  pthread_cond_signal(Native(native_));
}

void ConditionVariable::WakeAll() {
  pthread_cond_broadcast(Native(native_));
}

} // namespace Qelvane::Platform
