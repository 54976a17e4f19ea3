#include "core/platform/Mutex.h"

#include "core/platform/DebugOutput.h"
#include "core/platform/Thread.h"

#include <pthread.h>

namespace Qelvane::Platform {

namespace {

static_assert(sizeof(pthread_mutex_t) <= 40, "Mutex::native_ is too small");
static_assert(alignof(pthread_mutex_t) <= 8, "Mutex::native_ is not aligned enough");

pthread_mutex_t *MutexHandle(unsigned char *storage) {
  return reinterpret_cast<pthread_mutex_t *>(storage);
}

} // namespace

// A plain (non-recursive) system mutex underneath; re-entry is counted here, which also lets the
// condition variable release and restore a re-entered mutex.
Mutex::Mutex(std::uint32_t spinCount) : spinCount_(spinCount) {
  pthread_mutex_init(MutexHandle(native_), nullptr);
}

Mutex::~Mutex() {
  pthread_mutex_destroy(MutexHandle(native_));
}

void Mutex::Lock() {
  const std::uint32_t self = CurrentThreadId();
  if (owner_.load(std::memory_order_relaxed) == self) {
    ++depth_;
    return;
  }
  bool taken = false;
  for (std::uint32_t spin = 0; spin < spinCount_; ++spin) {
    if (pthread_mutex_trylock(MutexHandle(native_)) == 0) {
      taken = true;
      break;
    }
    SpinPause();
  }
  if (!taken) {
    pthread_mutex_lock(MutexHandle(native_));
  }
  owner_.store(self, std::memory_order_relaxed);
  depth_ = 1;
}

bool Mutex::TryLock() {
  const std::uint32_t self = CurrentThreadId();
  if (owner_.load(std::memory_order_relaxed) == self) {
    ++depth_;
    return true;
  }
  if (pthread_mutex_trylock(MutexHandle(native_)) != 0) {
    return false;
  }
  owner_.store(self, std::memory_order_relaxed);
  depth_ = 1;
  return true;
}

void Mutex::Unlock() {
  if (owner_.load(std::memory_order_relaxed) != CurrentThreadId() || depth_ == 0) {
    WriteDebugOutput("Platform::Mutex::Unlock called by a thread that does not own the mutex\n");
    return;
  }
  if (--depth_ == 0) {
    owner_.store(0, std::memory_order_relaxed);
    pthread_mutex_unlock(MutexHandle(native_));
  }
}

bool Mutex::IsOwnedByCurrentThread() const {
  return owner_.load(std::memory_order_relaxed) == CurrentThreadId();
}

} // namespace Qelvane::Platform
