#include "core/platform/StackOverflowGuard.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Qelvane::Platform {

namespace {

// Room for the fault handler's frames: the crash report walks the stack, looks symbols up in the
// debugging information and presents a box, all on this stack. Only the pages it touches are
// ever backed by memory.
constexpr std::size_t kAlternateStackSize = 256 * 1024;
// Faults this far below the lowest stack address still count as overflows: a large frame may
// skip the guard page.
constexpr std::uintptr_t kOverflowReach = 256 * 1024;

struct TGuardedStack {
  void *AlternateStack = nullptr;
  std::uintptr_t Low = 0;  // lowest usable address of the thread's stack
  std::uintptr_t High = 0; // one past the highest
};

thread_local TGuardedStack tStack;

std::atomic<int> gHandlerState{0}; // 0 none, 1 being installed, 2 installed
struct sigaction gPreviousSegv;
struct sigaction gPreviousBus;

void WriteNumber(char *&out, unsigned long value) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) {
    *out++ = digits[--n];
  }
}

void PassOn(int signal, siginfo_t *info, void *context) {
  const struct sigaction &previous = signal == SIGBUS ? gPreviousBus : gPreviousSegv;
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(signal, info, context);
    return;
  }
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN &&
      previous.sa_handler != nullptr) {
    previous.sa_handler(signal);
    return;
  }
  // Returning re-runs the faulting instruction, which now ends the process as usual.
  std::signal(signal, SIG_DFL);
}

bool IsOverflowAddress(std::uintptr_t address) {
  const TGuardedStack &stack = tStack;
  return stack.Low != 0 && address < stack.High && address + kOverflowReach >= stack.Low &&
         address < stack.Low + 4096 * 4;
}

void OnFault(int signal, siginfo_t *info, void *context) {
  if (IsOverflowAddress(reinterpret_cast<std::uintptr_t>(info->si_addr))) {
    char line[96];
    char *out = line;
    const char prefix[] = "Stack overflow in thread ";
    std::memcpy(out, prefix, sizeof(prefix) - 1);
    out += sizeof(prefix) - 1;
    WriteNumber(out, static_cast<unsigned long>(syscall(SYS_gettid)));
    *out++ = '\n';
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, out - line);
    std::signal(signal, SIG_DFL);
    return;
  }
  PassOn(signal, info, context);
}

[[maybe_unused]] void InstallHandler() {
  int state = 0;
  if (!gHandlerState.compare_exchange_strong(state, 1)) {
    while (gHandlerState.load() != 2) {
      sched_yield();
    }
    return;
  }
  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, &gPreviousSegv);
  sigaction(SIGBUS, &action, &gPreviousBus);
  gHandlerState.store(2);
}

} // namespace

bool GuardCurrentThreadStack() {
#if defined(QEL_SANITIZER_BUILD)
  return true;
#else
  if (tStack.AlternateStack != nullptr) {
    return true;
  }
  void *memory = mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) {
    return false;
  }
  stack_t alternate;
  alternate.ss_sp = memory;
  alternate.ss_size = kAlternateStackSize;
  alternate.ss_flags = 0;
  if (sigaltstack(&alternate, nullptr) != 0) {
    munmap(memory, kAlternateStackSize);
    return false;
  }
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    void *base = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attributes, &base, &size) == 0) {
      tStack.Low = reinterpret_cast<std::uintptr_t>(base);
      tStack.High = tStack.Low + size;
    }
    pthread_attr_destroy(&attributes);
  }
  tStack.AlternateStack = memory;
  InstallHandler();
  return true;
#endif
}

bool IsStackOverflowFault(const void *address) {
  return IsOverflowAddress(reinterpret_cast<std::uintptr_t>(address));
}

void LeaveFaultHandlingToCaller() {
  int state = 0;
  if (!gHandlerState.compare_exchange_strong(state, 2)) {
    // Installed already: the caller's handler replaces it and passes nothing on to it.
    while (gHandlerState.load() != 2) {
      sched_yield();
    }
  }
}

void UnguardCurrentThreadStack() {
  if (tStack.AlternateStack == nullptr) {
    return;
  }
  stack_t disabled;
  std::memset(&disabled, 0, sizeof(disabled));
  disabled.ss_flags = SS_DISABLE;
  sigaltstack(&disabled, nullptr);
  munmap(tStack.AlternateStack, kAlternateStackSize);
  tStack = TGuardedStack();
}

} // namespace Qelvane::Platform
