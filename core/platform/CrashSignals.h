// The operating-system side of the crash handler: fault signals caught on the thread that faulted
// (on its alternate stack, so a stack overflow can still be reported), the fault described in the
// engine's terms, the faulting thread's stack, a dump file of the machine state, and the means to
// end the process when the report itself hangs. Everything here is safe in a signal handler
// unless its comment says otherwise; the report built on top of it lives in the application.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qelvane::Platform {

// What went wrong, independent of the signal numbers of the system.
enum class FaultKind : std::uint8_t {
  AccessViolation,       // a read or write of memory that is not mapped or not allowed
  StackOverflow,         // a write into the guard below the thread's stack
  DatatypeMisalignment,  // an access the processor refused for its alignment
  Breakpoint,            // a trap instruction or a debugger trap
  IllegalInstruction,    // an instruction the processor does not know
  PrivilegedInstruction, // an instruction the process may not run
  IntDivideByZero,
  IntOverflow,
  FltDivideByZero,
  FltOverflow,
  FltUnderflow,
  FltInexactResult,
  FltInvalidOperation,
  FltSubscript,  // a floating-point subscript out of range
  SentByProcess, // a fault signal that a process sent (kill), not one the processor raised
  Other,         // an abort, a bus error of another kind, or anything not named above
};

// One fault as the handler sees it.
struct FaultRecord {
  FaultKind kind = FaultKind::Other;
  int signal = 0;                    // the system's signal number (0 for a fault raised in code)
  int code = 0;                      // the system's code of the signal
  const void *address = nullptr;     // the faulting data address, where the signal gives one
  std::uint32_t senderProcess = 0;   // the process that sent the signal (SentByProcess)
  bool writeAccess = false;          // an access violation while writing (else reading)
  const void *instruction = nullptr; // the faulting instruction
  const void *framePointer = nullptr;
  const void *stackPointer = nullptr;
  const void *machineContext = nullptr; // the saved registers; null for a fault raised in code
};

// Receives every fault; runs on the faulting thread, on its alternate stack when it has one. When
// it returns, the fault takes the system's default action.
using FaultHandler = void (*)(const FaultRecord &fault);

// Installs the handler for access violations, bus errors, arithmetic faults, illegal
// instructions, traps and aborts, gives the calling thread its alternate stack and prepares the
// stack walker. Threads started later get their stacks through the engine's thread start hook.
// False when the system refused. Not signal-safe.
bool InstallFaultHandlers(FaultHandler handler);

// The faulting thread's return addresses, the faulting instruction first, at most maximum; the
// calling thread's stack (from its caller on) for a record without a machine context.
std::uint32_t CaptureFaultStack(const FaultRecord &fault, void **frames, std::uint32_t maximum);

// Writes the dump file: a text head (signal, code, address, registers), the bytes of the stack
// from the stack pointer up (at most 64 KiB, as far as they are readable) and the process's memory
// map. Creates the file only when it does not exist; false when it cannot be created or written.
bool WriteFaultDump(const char *path, const FaultRecord &fault);

// Ends the process with the exit code when it is still running after the seconds; a new call
// replaces the previous one, 0 seconds cancels.
void ArmWatchdog(unsigned seconds, int exitCode);

// Parks the calling thread until the process ends (a thread that faulted while another one
// reports).
[[noreturn]] void WaitForProcessEnd();

// Faults on purpose with an access violation on a write (a pure virtual call ends this way).
void RaiseAccessViolation();

// A number that differs between processes and between runs: the process id mixed with the time
// in nanoseconds.
std::uint64_t ProcessUniqueSeed();

// Writes all the bytes to the open descriptor, going on after interruptions; false at the first
// write that fails.
bool WriteToDescriptor(int descriptor, const void *bytes, std::size_t length);

// Writes the bytes to the standard output at once (no buffering between).
void WriteStandardOutput(const char *text, std::size_t length);
// The same to the standard error.
void WriteStandardError(const char *text, std::size_t length);

} // namespace Qelvane::Platform
