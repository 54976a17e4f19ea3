#include "core/testsupport/TestProgramPaths.h"

#include "core/platform/System.h"

namespace Qelvane::TestSupport {

std::string PathFromTestProgram(const std::string &relative) {
  if (!relative.empty() && relative.front() == '/') {
    return relative;
  }
  return Platform::ExecutableFolder() + "/" + relative;
}

} // namespace Qelvane::TestSupport
