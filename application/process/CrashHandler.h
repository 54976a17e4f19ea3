// The crash handler: whatever fault or C++ exception nothing else caught ends in one report: a
// dump file of the machine state in the temporary folder, a text report with the exception's name
// and the faulting thread's symbolic call stack on the standard output and the debug output, the
// "Crash!" box, the store client's minidump, and the end of the process with exit code 6. The
// report itself neither allocates nor locks (the fault may have left the heap broken): a helper
// process forked at the installation reads the symbols and shows the box. The program's entry
// installs it before anything else can fail; engine threads get the alternate stack the report
// runs on through the thread start hook.
#pragma once

#include "application/process/CrashReport.h"

#include <cstdint>

namespace Qelvane {

// Exit code of a process ended by a crash report.
constexpr int kCrashExitCode = 6;
// The build name in dump file names and in the store's minidump comment.
constexpr const char *kCrashBuildName = "Kordane Final";
// A report still running after this time ends the process with the crash exit code: a report that
// hangs (a lock held by the faulting thread, a second fault inside it) must not keep a dead game
// open.
constexpr unsigned kCrashReportWatchdogSeconds = 20;

// Starts the helper process that reads the symbols and shows the box after a fault (the presenter
// installed now is the one the "Crash!" box goes through), prepares the report's fixed buffers and
// the dump name's random numbers (seeded by process and time), and installs the fault handlers,
// the pure-call handler and the terminate handler; without the helper installs the plain handler
// (store minidump and exit 6). Called from the main thread; a second call does nothing.
void InstallCrashHandler();
// True once the full handler is installed.
bool IsCrashHandlerInstalled();
// Replaces the watchdog's time (kCrashReportWatchdogSeconds) for the next reports.
void SetCrashReportWatchdogSeconds(unsigned seconds);

// The full report of a fault (see the header comment). Returns only when the handler is disabled
// (no symbols), after writing so; otherwise the process ends with 6. A fault on another thread
// while one report runs parks that thread until the process ends.
void CrashExceptionFilter(const Platform::FaultRecord &fault);
// The store minidump, then the end of the process with 6.
[[noreturn]] void PlainExceptionFilter(const Platform::FaultRecord &fault);

// Offers the dump by mail: no mail interface is available, so it writes "Sending core dump by
// mail...\n" and "Error: can't load mapi32.dll!\n" to the debug output.
void SendDumpByMail(const char *report, const char *dumpPath);

// With a stamped build: the store's minidump comment ("Kordane Final: Branch = ..., Revision =
// ..., ReplayMode = 0 or 1, Additional = ...") and the store's minidump beside the dump path, with
// the revision modulo 1000000 as the build identifier. Nothing for an unstamped build.
void WriteStoreMiniDump(const char *dumpPath);

// Where the dump file of the next report goes: the temporary folder, the revision in six digits,
// "_Kordane Final_", a random number in hexadecimal and ".dmp". Each call draws a new number.
// Written into path (cut to size).
void MakeCrashDumpPath(char *path, std::size_t size);

} // namespace Qelvane
