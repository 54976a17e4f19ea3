#include "core/runtime/DebuggerHelpers.h"

#include "core/platform/DebugOutput.h"
#include "core/platform/System.h"

namespace Qelvane {

bool IsDebuggerAttached() {
  return Platform::IsDebuggerAttached();
}

void WriteTriStateToDebugger(unsigned char value) {
  Platform::WriteDebugOutput(value == 1 ? "true" : value == 0 ? "false" : "indet");
}

} // namespace Qelvane
