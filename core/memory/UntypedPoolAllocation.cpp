#include "core/memory/UntypedPoolAllocation.h"

#include "core/platform/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>

namespace Qelvane::Detail {

void ReportPoolLeak(const std::type_info &poolKind, std::int32_t liveCount) {
  // Demangled here rather than through the program strings: pools die during shutdown, when the
  // string pools may already be gone.
  int status = 0;
  char *demangled = abi::__cxa_demangle(poolKind.name(), nullptr, nullptr, &status);
  const char *name = (status == 0 && demangled != nullptr) ? demangled : poolKind.name();
  // The report's buffer holds 4096 characters, as the engine's other debugger lines.
  char line[4096];
  std::snprintf(line, sizeof(line), "le pool %s contient encore %d blocs lors de sa destruction!\n",
                name, liveCount);
  std::free(demangled);
  Platform::WriteDebugOutput(line);
}

} // namespace Qelvane::Detail
