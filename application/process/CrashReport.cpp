#include "application/process/CrashReport.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Qelvane {

namespace {

struct TExceptionNameEntry {
  std::uint32_t Code;
  const char *Name;
};

constexpr TExceptionNameEntry kExceptionNames[] = {
    {kExceptionGuardPage, "GUARD_PAGE"},
    {kExceptionDatatypeMisalignment, "DATATYPE_MISALIGNMENT"},
    {kExceptionBreakpoint, "BREAKPOINT"},
    {kExceptionSingleStep, "SINGLE_STEP"},
    {kExceptionAccessViolation, "ACCESS VIOLATION"},
    {kExceptionInPageError, "IN_PAGE_ERROR"},
    {kExceptionInvalidHandle, "INVALID_HANDLE"},
    {kExceptionIllegalInstruction, "ILLEGAL_INSTRUCTION"},
    {kExceptionNoncontinuableException, "NONCONTINUABLE_EXCEPTION"},
    {kExceptionInvalidDisposition, "INVALID_DISPOSITION"},
    {kExceptionArrayBoundsExceeded, "ARRAY_BOUNDS_EXCEEDED"},
    {kExceptionFltDenormalOperand, "FLT_DENORMAL_OPERAND"},
    {kExceptionFltDivideByZero, "FLT_DIVIDE_BY_ZERO"},
    {kExceptionFltInexactResult, "FLT_INEXACT_RESULT"},
    {kExceptionFltInvalidOperation, "FLT_INVALID_OPERATION"},
    {kExceptionFltOverflow, "FLT_OVERFLOW"},
    {kExceptionFltStackCheck, "FLT_STACK_CHECK"},
    {kExceptionFltUnderflow, "FLT_UNDERFLOW"},
    {kExceptionIntDivideByZero, "INT_DIVIDE_BY_ZERO"},
    {kExceptionIntOverflow, "INT_OVERFLOW"},
    {kExceptionPrivInstruction, "PRIV_INSTRUCTION"},
    {kExceptionStackOverflow, "STACK_OVERFLOW"},
};

constexpr const char *kUnknownExceptionName = "UNKNOWN_EXCEPTION (Probably C++)";

struct TSignalNameEntry {
  int Signal;
  const char *Name;
};

// The signals the crash handler receives.
constexpr TSignalNameEntry kSignalNames[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
    {SIGILL, "SIGILL"},   {SIGTRAP, "SIGTRAP"}, {SIGABRT, "SIGABRT"},
};

// Appends a bounded formatted print at the end of the text; the text is cut at its room.
void AppendFormat(char *text, std::size_t room, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
void AppendFormat(char *text, std::size_t room, const char *format, ...) {
  const std::size_t used = std::strlen(text);
  if (used + 1 >= room) {
    return;
  }
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text + used, room - used, format, arguments);
  va_end(arguments);
}

} // namespace

TExceptionRecord ExceptionRecordOfFault(const Platform::FaultRecord &fault) {
  using Platform::FaultKind;
  TExceptionRecord record;
  switch (fault.kind) {
  case FaultKind::AccessViolation:
    record.Code = kExceptionAccessViolation;
    record.NumberParameters = 2;
    record.Parameters[0] = fault.writeAccess ? 1 : 0;
    record.Parameters[1] = reinterpret_cast<std::uintptr_t>(fault.address);
    break;
  case FaultKind::StackOverflow:
    record.Code = kExceptionStackOverflow;
    break;
  case FaultKind::DatatypeMisalignment:
    record.Code = kExceptionDatatypeMisalignment;
    break;
  case FaultKind::Breakpoint:
    record.Code = kExceptionBreakpoint;
    break;
  case FaultKind::IllegalInstruction:
    record.Code = kExceptionIllegalInstruction;
    break;
  case FaultKind::PrivilegedInstruction:
    record.Code = kExceptionPrivInstruction;
    break;
  case FaultKind::IntDivideByZero:
    record.Code = kExceptionIntDivideByZero;
    break;
  case FaultKind::IntOverflow:
    record.Code = kExceptionIntOverflow;
    break;
  case FaultKind::FltDivideByZero:
    record.Code = kExceptionFltDivideByZero;
    break;
  case FaultKind::FltOverflow:
    record.Code = kExceptionFltOverflow;
    break;
  case FaultKind::FltUnderflow:
    record.Code = kExceptionFltUnderflow;
    break;
  case FaultKind::FltInexactResult:
    record.Code = kExceptionFltInexactResult;
    break;
  case FaultKind::FltInvalidOperation:
    record.Code = kExceptionFltInvalidOperation;
    break;
  case FaultKind::FltSubscript:
    record.Code = kExceptionArrayBoundsExceeded;
    break;
  case FaultKind::SentByProcess:
    record.Code = kExceptionSignalSent;
    record.NumberParameters = 2;
    record.Parameters[0] = static_cast<std::uintptr_t>(fault.signal);
    record.Parameters[1] = fault.senderProcess;
    break;
  case FaultKind::Other:
    // An abort ends the run-time's way; a fault raised in code is an escaping C++ exception.
    record.Code = fault.signal != 0 ? kExceptionFatalAppExit : kExceptionCpp;
    break;
  }
  return record;
}

const char *GetExceptionName(const TExceptionRecord &record, char (&name)[kExceptionNameSize]) {
  if (record.Code == kExceptionAccessViolation && record.NumberParameters == 2) {
    // The address takes all the digits of a pointer.
    std::snprintf(name, sizeof(name), "ACCESS VIOLATION (%s 0x%0*llx)",
                  record.Parameters[0] != 0 ? "Writing" : "Reading",
                  static_cast<int>(sizeof(void *) * 2),
                  static_cast<unsigned long long>(record.Parameters[1]));
    return name;
  }
  if (record.Code == kExceptionSignalSent && record.NumberParameters == 2) {
    const char *signalName = nullptr;
    for (const TSignalNameEntry &entry : kSignalNames) {
      if (static_cast<std::uintptr_t>(entry.Signal) == record.Parameters[0]) {
        signalName = entry.Name;
      }
    }
    if (signalName != nullptr) {
      std::snprintf(name, sizeof(name), "SIGNAL SENT BY A PROCESS (%s from process %llu)",
                    signalName, static_cast<unsigned long long>(record.Parameters[1]));
    } else {
      std::snprintf(name, sizeof(name), "SIGNAL SENT BY A PROCESS (signal %llu from process %llu)",
                    static_cast<unsigned long long>(record.Parameters[0]),
                    static_cast<unsigned long long>(record.Parameters[1]));
    }
    return name;
  }
  const char *known = kUnknownExceptionName;
  for (const TExceptionNameEntry &entry : kExceptionNames) {
    if (entry.Code == record.Code) {
      known = entry.Name;
      break;
    }
  }
  std::snprintf(name, sizeof(name), "%s", known);
  return name;
}

void BuildCrashReport(const TCrashReportInput &input, TCrashSymbolLookUp lookUp,
                      TCrashReport &report) {
  char *text = report.Report;
  text[0] = '\0';
  AppendFormat(text, kCrashReportSize, "Version  : ");
  AppendFormat(text, kCrashReportSize, "Final\n");
  AppendFormat(text, kCrashReportSize, "%s\n\n", input.ExceptionName);
  std::uint32_t lines = 0;
  for (std::uint32_t i = 0; i < input.FrameCount && lines < kCrashReportStackLines; ++i) {
    const char *name = "";
    const char *file = "";
    int line = 0;
    // The first frame is the faulting instruction itself, not a return address.
    const char *address = static_cast<const char *>(input.Frames[i]) +
                          (i == 0 && input.FirstFrameIsInstruction ? 1 : 0);
    if (lookUp != nullptr) {
      lookUp(address, name, file, line);
    }
    AppendFormat(text, kCrashReportSize, "%s %s(%d)\n", name != nullptr ? name : "",
                 file != nullptr ? file : "", line);
    ++lines;
  }
  if (lines == kCrashReportStackLines) {
    AppendFormat(text, kCrashReportSize, "...and so on\n");
  }
  AppendFormat(text, kCrashReportSize, "\nOccurred the %02d/%02d/%04d (dd/mm/yyyy) at %02d:%02d\n",
               input.Time.day, input.Time.month, input.Time.year, input.Time.hour,
               input.Time.minute);
  if (input.DumpPath != nullptr) {
    AppendFormat(text, kCrashReportSize, "\nCore dumped in %s for post-mortem analysis.\n",
                 input.DumpPath);
  }
  std::snprintf(report.BoxText, kCrashBoxTextSize, "%s%s", text,
                input.OfferMail ? "\nThe call stack was copied to the clipboard.\n\nPress OK to "
                                  "report the dump by mail, CANCEL to quit.\n"
                                : "\nThe call stack was copied to the clipboard.\n");
}

} // namespace Qelvane
