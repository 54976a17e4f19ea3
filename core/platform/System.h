// Facts about the machine and the process: processor counts, where the executable lives, the
// working folder, the command line, the temporary folder, whether a debugger is attached, and the
// two ways to end the process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Qelvane::Platform {

// Logical processors the process may run on (at least 1).
std::uint32_t LogicalProcessorCount();

// Physical cores of the machine (distinct core and package pairs; at least 1, at most the logical
// count of the machine).
std::uint32_t PhysicalProcessorCount();

// Processor cores with at least one logical processor the process may run on (the logical
// processors of one core count once); 0 when the processor topology or the process's affinity
// cannot be read.
std::uint32_t AvailableProcessorCoreCount();

// The same count over a topology folder laid out as the system's ("cpu<N>/topology/core_id" and
// "physical_package_id", "die_id" when present) for the given logical processors; 0 when one of
// them has no readable topology.
std::uint32_t CountCoresOfLogicalProcessors(const std::string &topologyFolder,
                                            const std::vector<std::uint32_t> &logicalProcessors);

// Absolute path of the running executable (UTF-8); empty when unknown.
std::string ExecutablePath();

// Folder of the running executable, without a final separator.
std::string ExecutableFolder();

// The process's working folder; empty on failure.
std::string GetWorkingFolder();

// Changes the process's working folder; 0 or an errno value.
int SetWorkingFolder(const std::string &path);

// The process's command-line arguments, the program's name first.
std::vector<std::string> CommandLineArguments();

// Folder for temporary files: $TMPDIR when set and non-empty, else "/tmp"; no final separator.
std::string TemporaryFolder();

// The user's folder for runtime files (locks), one per user whatever the process's TMPDIR:
// $XDG_RUNTIME_DIR when set to a writable folder; else "/tmp/qelvane-<uid>", made private to the
// user; else (a folder of that name that is not the user's own) "$HOME/.cache/qelvane". Empty
// when none can be used.
std::string RuntimeFolder();

// Makes the folder when missing (mode 0700) and answers whether it is a folder (not a link) that
// belongs to the user and that nobody else may enter; a folder of the user's open to others is
// closed to them first.
bool MakePrivateFolder(const std::string &path);

// Identifier of the current process.
std::uint32_t CurrentProcessId();

// True when a debugger (or any tracer) is attached to the process.
bool IsDebuggerAttached();

// Stops in the attached debugger (a trap signal); callers check IsDebuggerAttached first, since
// without a debugger the signal ends the process.
void BreakIntoDebugger();

// Ends the process normally with the exit code: static destructors and exit handlers run.
[[noreturn]] void ExitProcess(int exitCode);

// Ends the process at once with the exit code: no destructor, handler or stream flush runs.
[[noreturn]] void TerminateProcess(int exitCode);

// Reads an environment variable; empty when unset.
std::string GetEnvironmentVariable(const char *name);

// Sets an environment variable of the process (replacing its value); 0 or an errno value. Only
// safe while no other thread reads the environment.
int SetEnvironmentVariable(const char *name, const char *value);

} // namespace Qelvane::Platform
