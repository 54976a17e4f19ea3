// Small diagnostics helpers for developers: whether a debugger watches the process, and a
// three-state value written to the debugger output.
#pragma once

namespace Qelvane {

// True when a debugger is attached to the process.
bool IsDebuggerAttached();
// Writes "true" for 1, "false" for 0 and "indet" for anything else to the debugger output.
void WriteTriStateToDebugger(unsigned char value);

} // namespace Qelvane
