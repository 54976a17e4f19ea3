#include "core/platform/Thread.h"

#include "core/platform/DebugOutput.h"
#include "core/platform/Futex.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Qelvane::Platform {

namespace {

// Niceness of the process when it started; levels are applied relative to it so that a program
// started with "nice" keeps its place.
const int gBaseNice = [] {
  errno = 0;
  int nice = getpriority(PRIO_PROCESS, 0);
  return errno == 0 ? nice : 0;
}();

std::atomic<std::uint32_t> gRefusedRaises{0};

thread_local ThreadId tCurrentId = 0;

// A forked child's thread has a new identifier: forget the one cached from the parent.
const int gForkHook = pthread_atfork(nullptr, nullptr, [] { tCurrentId = 0; });

// Kernel thread names hold 15 bytes; a cut inside a UTF-8 sequence would leave an invalid name.
void CutThreadName(const char *name, char (&cut)[16]) {
  std::size_t length = name == nullptr ? 0 : std::strlen(name);
  if (length > 15) {
    length = 15;
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
      --length;
    }
  }
  if (length > 0) {
    std::memcpy(cut, name, length);
  }
  cut[length] = '\0';
}

} // namespace

int PriorityLevelToNiceOffset(int level) {
  switch (level) {
  case kPriorityTimeCritical:
    return -10;
  case kPriorityHighest:
    return -5;
  case kPriorityAboveNormal:
    return -2;
  case kPriorityNormal:
    return 0;
  case kPriorityLowest:
    return 5;
  case kPriorityIdle:
    return 19;
  case kPriorityBelowNormal:
  default:
    return 2;
  }
}

std::uint32_t RefusedPriorityRaiseCount() {
  return gRefusedRaises.load();
}

PriorityResult ApplyThreadPriority(ThreadId thread, int level) {
  int target = gBaseNice + PriorityLevelToNiceOffset(level);
  target = target < -20 ? -20 : (target > 19 ? 19 : target);
  if (setpriority(PRIO_PROCESS, id_t(thread), target) == 0) {
    return PriorityResult::Applied;
  }
  if (errno == EACCES || errno == EPERM) {
    gRefusedRaises.fetch_add(1);
    char line[96];
    std::snprintf(line, sizeof line, "Thread %u: priority level %d refused, priority kept\n",
                  unsigned(thread), level);
    WriteDebugOutput(line);
    return PriorityResult::RaiseRefused;
  }
  return PriorityResult::Failed;
}

ThreadId CurrentThreadId() {
  if (tCurrentId == 0) {
    tCurrentId = ThreadId(gettid());
  }
  return tCurrentId;
}

bool SetCurrentThreadName(const char *name) {
  char cut[16];
  CutThreadName(name, cut);
  return pthread_setname_np(pthread_self(), cut) == 0;
}

void SleepNanoseconds(std::uint64_t nanoseconds) {
  timespec remaining{time_t(nanoseconds / 1000000000ull), long(nanoseconds % 1000000000ull)};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

void Sleep(std::uint32_t milliseconds) {
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  SleepNanoseconds(std::uint64_t(milliseconds) * 1000000ull);
}

void Yield() {
  sched_yield();
}

void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Shared by the Thread object and the running thread; the last of the two to let go frees it, so
// either may end first (a detached thread outlives its object).
struct Thread::State {
  enum Gate : std::uint32_t { kClosed = 0, kOpen = 1, kCancelled = 2 };

  ThreadRoutine routine = nullptr;
  void *parameter = nullptr;
  pthread_t handle{};
  std::size_t stackSize = 0;
  std::atomic<std::uint32_t> id{0};
  std::atomic<std::uint32_t> gate{kClosed};
  std::atomic<std::uint32_t> finished{0};
  std::uint32_t exitCode = 0;
  std::atomic<int> references{2};

  void Release() {
    if (references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      delete this;
    }
  }

  static void *Entry(void *argument) {
    State *state = static_cast<State *>(argument);
    state->id.store(CurrentThreadId(), std::memory_order_release);
    Detail::FutexWake(state->id, 1);
    while (state->gate.load(std::memory_order_acquire) == kClosed) {
      Detail::FutexWait(state->gate, kClosed, Detail::kNoDeadline);
    }
    if (state->gate.load(std::memory_order_acquire) == kOpen) {
      state->exitCode = state->routine(state->parameter);
    }
    state->finished.store(1, std::memory_order_release);
    Detail::FutexWake(state->finished, INT32_MAX);
    state->Release();
    return nullptr;
  }
};

Thread::~Thread() {
  if (state_ == nullptr) {
    return;
  }
  if (state_->gate.load() == State::kClosed) {
    state_->gate.store(State::kCancelled, std::memory_order_release);
    Detail::FutexWake(state_->gate, 1);
    pthread_join(state_->handle, nullptr);
    state_->Release();
    state_ = nullptr;
    return;
  }
  Detach();
}

int Thread::Create(ThreadRoutine routine, void *parameter, std::size_t stackSize) {
  if (state_ != nullptr) {
    return EBUSY;
  }
  if (routine == nullptr) {
    return EINVAL;
  }
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  if (stackSize == 0) {
    pthread_attr_getstacksize(&attributes, &stackSize);
  }
  std::size_t size = stackSize < kMinimumThreadStackSize ? kMinimumThreadStackSize : stackSize;
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  size = (size + page - 1) / page * page;
  pthread_attr_setstacksize(&attributes, size);
  std::size_t reserved = 0;
  pthread_attr_getstacksize(&attributes, &reserved);

  State *state = new State;
  state->routine = routine;
  state->parameter = parameter;
  state->stackSize = reserved;
  int error = pthread_create(&state->handle, &attributes, &State::Entry, state);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    delete state;
    return error;
  }
  // The identifier is part of the creation's result: owners name and prioritise by it at once.
  while (state->id.load(std::memory_order_acquire) == 0) {
    Detail::FutexWait(state->id, 0, Detail::kNoDeadline);
  }
  state_ = state;
  return 0;
}

void Thread::Start() {
  if (state_ == nullptr) {
    return;
  }
  std::uint32_t closed = State::kClosed;
  if (state_->gate.compare_exchange_strong(closed, State::kOpen, std::memory_order_acq_rel)) {
    Detail::FutexWake(state_->gate, 1);
  }
}

bool Thread::Join(std::uint32_t *exitCode) {
  if (state_ == nullptr || state_->gate.load() != State::kOpen || IsCurrent()) {
    return false;
  }
  if (pthread_join(state_->handle, nullptr) != 0) {
    return false;
  }
  if (exitCode != nullptr) {
    *exitCode = state_->exitCode;
  }
  state_->Release();
  state_ = nullptr;
  return true;
}

bool Thread::TryJoin(std::uint32_t milliseconds, std::uint32_t *exitCode) {
  if (state_ == nullptr || state_->gate.load() != State::kOpen || IsCurrent()) {
    return false;
  }
  const std::uint64_t deadline = Detail::DeadlineAfter(milliseconds);
  while (state_->finished.load(std::memory_order_acquire) == 0) {
    if (!Detail::FutexWait(state_->finished, 0, deadline)) {
      if (state_->finished.load(std::memory_order_acquire) == 0) {
        return false;
      }
    }
  }
  return Join(exitCode);
}

void Thread::Detach() {
  if (state_ == nullptr) {
    return;
  }
  Start();
  pthread_detach(state_->handle);
  state_->Release();
  state_ = nullptr;
}

bool Thread::IsStarted() const {
  return state_ != nullptr && state_->gate.load(std::memory_order_acquire) == State::kOpen;
}

bool Thread::HasFinished() const {
  return state_ != nullptr && state_->finished.load(std::memory_order_acquire) != 0;
}

ThreadId Thread::Id() const {
  return state_ == nullptr ? 0 : state_->id.load(std::memory_order_acquire);
}

bool Thread::IsCurrent() const {
  return state_ != nullptr && Id() == CurrentThreadId();
}

bool Thread::SetName(const char *name) {
  if (state_ == nullptr) {
    return false;
  }
  char cut[16];
  CutThreadName(name, cut);
  return pthread_setname_np(state_->handle, cut) == 0;
}

PriorityResult Thread::SetPriority(int level) {
  if (state_ == nullptr) {
    return PriorityResult::Failed;
  }
  return ApplyThreadPriority(Id(), level);
}

std::size_t Thread::StackSize() const {
  return state_ == nullptr ? 0 : state_->stackSize;
}

} // namespace Qelvane::Platform
