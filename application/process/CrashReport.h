// The text of a crash report: the exception's name, the faulting thread's call stack with symbols,
// the time, and where the dump file went. Reports are built into fixed buffers, never allocated:
// the report runs after a fault, possibly while the allocator's locks are held by the faulting
// thread. The crash handler (CrashHandler.h) decides when a report is made and where it goes.
#pragma once

#include "core/platform/Clock.h"
#include "core/platform/CrashSignals.h"

#include <cstddef>
#include <cstdint>

namespace Qelvane {

// Exception codes as the game's reports name them (the Windows codes).
enum : std::uint32_t {
  kExceptionGuardPage = 0x80000001,
  kExceptionDatatypeMisalignment = 0x80000002,
  kExceptionBreakpoint = 0x80000003,
  kExceptionSingleStep = 0x80000004,
  kExceptionAccessViolation = 0xC0000005,
  kExceptionInPageError = 0xC0000006,
  kExceptionInvalidHandle = 0xC0000008,
  kExceptionIllegalInstruction = 0xC000001D,
  kExceptionNoncontinuableException = 0xC0000025,
  kExceptionInvalidDisposition = 0xC0000026,
  kExceptionArrayBoundsExceeded = 0xC000008C,
  kExceptionFltDenormalOperand = 0xC000008D,
  kExceptionFltDivideByZero = 0xC000008E,
  kExceptionFltInexactResult = 0xC000008F,
  kExceptionFltInvalidOperation = 0xC0000090,
  kExceptionFltOverflow = 0xC0000091,
  kExceptionFltStackCheck = 0xC0000092,
  kExceptionFltUnderflow = 0xC0000093,
  kExceptionIntDivideByZero = 0xC0000094,
  kExceptionIntOverflow = 0xC0000095,
  kExceptionPrivInstruction = 0xC0000096,
  kExceptionStackOverflow = 0xC00000FD,
  // An exception of the C++ run-time that nothing caught.
  kExceptionCpp = 0xE06D7363,
  // An abort of the program (the code the C run-time ends with).
  kExceptionFatalAppExit = 0x40000015,
  // A fault signal sent by a process (an application-defined code: bit 29 set).
  kExceptionSignalSent = 0xE0000001,
};

// The exception as the report sees it: its code and, for access violations, two parameters (1
// for a write or 0 for a read, and the address); for a signal sent by a process, the signal and
// the sender's process id.
struct TExceptionRecord {
  std::uint32_t Code = 0;
  std::uint32_t NumberParameters = 0;
  std::uintptr_t Parameters[2] = {0, 0};
};

// The record of a fault of the platform layer.
TExceptionRecord ExceptionRecordOfFault(const Platform::FaultRecord &fault);

// Room of an exception name, terminating zero included.
constexpr std::size_t kExceptionNameSize = 128;

// The name of the record's code without the codes' common prefix ("INT_DIVIDE_BY_ZERO"); an
// access violation with two parameters reads "ACCESS VIOLATION (Writing 0x<16 hex digits>)" or
// "Reading"; a signal sent by a process "SIGNAL SENT BY A PROCESS (SIGFPE from process 1234)";
// an unknown code "UNKNOWN_EXCEPTION (Probably C++)". Returns name.
const char *GetExceptionName(const TExceptionRecord &record, char (&name)[kExceptionNameSize]);

// Bounds of the report texts, terminating zero included: the report, and the box text that adds
// the closing note to it. Longer texts are cut.
constexpr std::size_t kCrashReportSize = 16384;
constexpr std::size_t kCrashBoxTextSize = 16640;
// Stack lines of a report; a deeper stack ends with "...and so on".
constexpr std::uint32_t kCrashReportStackLines = 40;

// What a report says.
struct TCrashReportInput {
  const char *ExceptionName = "";
  // Return addresses, the faulting instruction first (looked up as a return address one byte
  // further on).
  void *const *Frames = nullptr;
  std::uint32_t FrameCount = 0;
  // False when the first frame is a return address too (a report raised in code).
  bool FirstFrameIsInstruction = true;
  Platform::LocalTime Time{};
  // The dump file's path when it was written, else null.
  const char *DumpPath = nullptr;
  // Whether mailing is offered (the store client is not running).
  bool OfferMail = false;
};

// Looks a frame's symbol up: the function name and the source file (empty when unknown) and line
// (0). The default looks them up in the process's symbols.
using TCrashSymbolLookUp = void (*)(const void *returnAddress, const char *&name, const char *&file,
                                    int &line);

// The report in its two forms.
struct TCrashReport {
  char Report[kCrashReportSize];
  char BoxText[kCrashBoxTextSize];
};

// Builds "Version  : Final\n", the name, the stack lines ("%s %s(%d)\n", at most 40, then
// "...and so on\n" when 40 were written), the time line, the dump line when a dump was written;
// then the box text: the report and the closing note.
void BuildCrashReport(const TCrashReportInput &input, TCrashSymbolLookUp lookUp,
                      TCrashReport &report);

} // namespace Qelvane
