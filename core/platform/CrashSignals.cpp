#include "core/platform/CrashSignals.h"

#include "core/platform/StackOverflowGuard.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <iterator>
#include <sys/types.h>
#include <ucontext.h>
#include <unistd.h>

namespace Qelvane::Platform {

namespace {

// The signals that end a process with a fault, in the order they are installed.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};

// The page-fault error word of x86 marks a write access with this bit.
constexpr unsigned long kPageFaultWriteBit = 0x2;

// Return addresses the unwinder may walk before it reaches the faulting instruction: the handler's
// own frames, the system's signal trampoline and, under a sanitizer, its interceptor frames.
constexpr int kHandlerFramesRoom = 16;

// Bytes of the faulting stack kept in the dump: enough for the frames a report needs, small
// enough to write quickly while the process is in trouble.
constexpr std::size_t kDumpStackBytes = 64 * 1024;

FaultHandler gFaultHandler = nullptr;
volatile sig_atomic_t gWatchdogExitCode = 0;

// A signal sent with kill or raise carries a code of zero or below; an abort raises its own.
bool IsSentByProcess(int signal, const siginfo_t *info) {
  return info->si_code <= 0 && !(signal == SIGABRT && info->si_pid == getpid());
}

FaultKind KindOf(int signal, const siginfo_t *info) {
  if (IsSentByProcess(signal, info)) {
    return FaultKind::SentByProcess;
  }
  switch (signal) {
  case SIGSEGV:
    return IsStackOverflowFault(info->si_addr) ? FaultKind::StackOverflow
                                               : FaultKind::AccessViolation;
  case SIGBUS:
    return info->si_code == BUS_ADRALN ? FaultKind::DatatypeMisalignment : FaultKind::Other;
  case SIGFPE:
    switch (info->si_code) {
    case FPE_INTDIV:
      return FaultKind::IntDivideByZero;
    case FPE_INTOVF:
      return FaultKind::IntOverflow;
    case FPE_FLTDIV:
      return FaultKind::FltDivideByZero;
    case FPE_FLTOVF:
      return FaultKind::FltOverflow;
    case FPE_FLTUND:
      return FaultKind::FltUnderflow;
    case FPE_FLTRES:
      return FaultKind::FltInexactResult;
    case FPE_FLTINV:
      return FaultKind::FltInvalidOperation;
    case FPE_FLTSUB:
      return FaultKind::FltSubscript;
    default:
      return FaultKind::Other;
    }
  case SIGILL:
    return info->si_code == ILL_PRVOPC ? FaultKind::PrivilegedInstruction
                                       : FaultKind::IllegalInstruction;
  case SIGTRAP:
    return FaultKind::Breakpoint;
  default:
    return FaultKind::Other;
  }
}

void OnFaultSignal(int signal, siginfo_t *info, void *context) {
  FaultRecord fault;
  fault.signal = signal;
  fault.code = info->si_code;
  fault.kind = KindOf(signal, info);
  fault.machineContext = context;
  if (fault.kind == FaultKind::SentByProcess) {
    // The sender's process id shares the room of the address.
    fault.senderProcess = static_cast<std::uint32_t>(info->si_pid);
  } else if (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL) {
    fault.address = info->si_addr;
  }
#if defined(__x86_64__)
  const auto *machine = static_cast<const ucontext_t *>(context);
  const greg_t *registers = machine->uc_mcontext.gregs;
  fault.instruction = reinterpret_cast<const void *>(registers[REG_RIP]);
  fault.framePointer = reinterpret_cast<const void *>(registers[REG_RBP]);
  fault.stackPointer = reinterpret_cast<const void *>(registers[REG_RSP]);
  fault.writeAccess = signal == SIGSEGV && fault.kind != FaultKind::SentByProcess &&
                      (static_cast<unsigned long>(registers[REG_ERR]) & kPageFaultWriteBit);
#endif
  if (gFaultHandler != nullptr) {
    gFaultHandler(fault);
  }
  // The handler gave the fault back: the system's action ends the process as it would have.
  struct sigaction fallback;
  std::memset(&fallback, 0, sizeof(fallback));
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);
  // A sent signal, an abort and a trap do not come back by themselves when the handler returns.
  if (signal == SIGABRT || signal == SIGTRAP || fault.kind == FaultKind::SentByProcess) {
    raise(signal);
  }
}

void OnWatchdog(int) {
  _exit(gWatchdogExitCode);
}

bool WriteText(int descriptor, const char *format, ...) __attribute__((format(printf, 2, 3)));
bool WriteText(int descriptor, const char *format, ...) {
  char line[512];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(line, sizeof(line), format, arguments);
  va_end(arguments);
  if (length < 0) {
    return false;
  }
  return WriteToDescriptor(descriptor, line,
                           static_cast<std::size_t>(length) < sizeof(line)
                               ? static_cast<std::size_t>(length)
                               : sizeof(line) - 1);
}

void WriteRegisters(int descriptor, const FaultRecord &fault) {
#if defined(__x86_64__)
  if (fault.machineContext == nullptr) {
    return;
  }
  static const struct {
    const char *name;
    int index;
  } kRegisters[] = {
      {"rax", REG_RAX}, {"rbx", REG_RBX},       {"rcx", REG_RCX},        {"rdx", REG_RDX},
      {"rsi", REG_RSI}, {"rdi", REG_RDI},       {"rbp", REG_RBP},        {"rsp", REG_RSP},
      {"r8", REG_R8},   {"r9", REG_R9},         {"r10", REG_R10},        {"r11", REG_R11},
      {"r12", REG_R12}, {"r13", REG_R13},       {"r14", REG_R14},        {"r15", REG_R15},
      {"rip", REG_RIP}, {"efl", REG_EFL},       {"err", REG_ERR},        {"trapno", REG_TRAPNO},
      {"cr2", REG_CR2}, {"csgsfs", REG_CSGSFS}, {"oldmask", REG_OLDMASK}};
  const auto *machine = static_cast<const ucontext_t *>(fault.machineContext);
  for (const auto &reg : kRegisters) {
    WriteText(descriptor, "%-8s %016llx\n", reg.name,
              static_cast<unsigned long long>(machine->uc_mcontext.gregs[reg.index]));
  }
#else
  (void)descriptor;
  (void)fault;
#endif
}

// The stack from the stack pointer up: the kernel refuses a write from unreadable memory with
// EFAULT instead of faulting, so the copy stops at the end of the mapping.
void WriteStackBytes(int descriptor, const void *stackPointer) {
  if (stackPointer == nullptr) {
    return;
  }
  constexpr std::uintptr_t kPage = 4096;
  auto from = reinterpret_cast<std::uintptr_t>(stackPointer);
  const std::uintptr_t end = from + kDumpStackBytes;
  WriteText(descriptor, "stack from %016llx\n", static_cast<unsigned long long>(from));
  while (from < end) {
    const std::uintptr_t pageEnd = (from / kPage + 1) * kPage;
    const std::size_t length = static_cast<std::size_t>((pageEnd < end ? pageEnd : end) - from);
    if (!WriteToDescriptor(descriptor, reinterpret_cast<const void *>(from), length)) {
      break;
    }
    from += length;
  }
  WriteText(descriptor, "\nstack end %016llx\n", static_cast<unsigned long long>(from));
}

void WriteMemoryMap(int descriptor) {
  const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps < 0) {
    return;
  }
  WriteText(descriptor, "memory map\n");
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(maps, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0 || !WriteToDescriptor(descriptor, buffer, static_cast<std::size_t>(got))) {
      break;
    }
  }
  close(maps);
}

} // namespace

bool InstallFaultHandlers(FaultHandler handler) {
  // The first back-trace loads the unwinder library: done now, not inside a fault.
  void *warmUp[4];
  backtrace(warmUp, 4);
  // Local time needs the time-zone rules, which are read on first use.
  tzset();
  LeaveFaultHandlingToCaller();
  GuardCurrentThreadStack();
  gFaultHandler = handler;
  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_sigaction = OnFaultSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  bool installed = true;
  for (int signal : kFaultSignals) {
    installed = sigaction(signal, &action, nullptr) == 0 && installed;
  }
  return installed;
}

std::uint32_t CaptureFaultStack(const FaultRecord &fault, void **frames, std::uint32_t maximum) {
  if (maximum == 0) {
    return 0;
  }
  // Large enough for the deepest report and the frames in front of the faulting one; static so
  // that an overflowed thread's handler does not need the room on its small stack.
  static void *walked[kHandlerFramesRoom + 256];
  const std::uint32_t room = maximum + kHandlerFramesRoom < std::size(walked)
                                 ? maximum + kHandlerFramesRoom
                                 : static_cast<std::uint32_t>(std::size(walked));
  const int taken = backtrace(walked, static_cast<int>(room));
  int first = -1;
  if (fault.instruction != nullptr) {
    for (int i = 0; i < taken && i < kHandlerFramesRoom; ++i) {
      if (walked[i] == fault.instruction) {
        first = i;
        break;
      }
    }
  } else {
    // A fault raised in code: the caller's frame is the one after this function's.
    first = taken > 1 ? 1 : taken;
  }
  std::uint32_t count = 0;
  if (first < 0) {
    // The unwinder did not get through the signal frame: the faulting instruction alone.
    frames[count++] = const_cast<void *>(fault.instruction);
    return count;
  }
  for (int i = first; i < taken && count < maximum; ++i) {
    frames[count++] = walked[i];
  }
  return count;
}

bool WriteFaultDump(const char *path, const FaultRecord &fault) {
  const int descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    return false;
  }
  bool written =
      WriteText(descriptor, "QELVANE CRASH DUMP 1\n") &&
      WriteText(descriptor, "pid %d\nsignal %d\ncode %d\naddress %016llx\n",
                static_cast<int>(getpid()), fault.signal, fault.code,
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(fault.address)));
  if (written) {
    WriteRegisters(descriptor, fault);
    WriteStackBytes(descriptor, fault.stackPointer);
    WriteMemoryMap(descriptor);
  }
  written = close(descriptor) == 0 && written;
  return written;
}

void ArmWatchdog(unsigned seconds, int exitCode) {
  gWatchdogExitCode = exitCode;
  if (seconds != 0) {
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = OnWatchdog;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
  }
  alarm(seconds);
}

void WaitForProcessEnd() {
  for (;;) {
    pause();
  }
}

void RaiseAccessViolation() {
  // Read through a volatile so that the compiler cannot see the null and turn the write into a
  // trap instruction of its own.
  static volatile std::uintptr_t nowhere = 0;
  *reinterpret_cast<volatile int *>(nowhere) = 0;
}

std::uint64_t ProcessUniqueSeed() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const std::uint64_t time = static_cast<std::uint64_t>(now.tv_sec) * 1000000000ull +
                             static_cast<std::uint64_t>(now.tv_nsec);
  return (static_cast<std::uint64_t>(getpid()) << 32) ^ time;
}

bool WriteToDescriptor(int descriptor, const void *bytes, std::size_t length) {
  const char *at = static_cast<const char *>(bytes);
  while (length > 0) {
    const ssize_t written = write(descriptor, at, length);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    at += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

void WriteStandardOutput(const char *text, std::size_t length) {
  WriteToDescriptor(STDOUT_FILENO, text, length);
}

void WriteStandardError(const char *text, std::size_t length) {
  WriteToDescriptor(STDERR_FILENO, text, length);
}

} // namespace Qelvane::Platform
