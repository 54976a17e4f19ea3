// What the build stamped into a finished program, for tests that reach the files the build put
// beside it (the packed data lives in the folder of the program's revision).
#pragma once

#include <string>

namespace Qelvane::TestSupport {

// The revision stamped into the program file, in decimal; fails the test and answers "0" when the
// file cannot be read or carries no stamp.
std::string ReadProgramRevision(const std::string &programPath);

// The not-patchable pack the build made beside the program:
// "<program folder>/Data/PC/<revision>/ZZ_PlovarNotPatchableWin.dat".
std::string GetProgramNotPatchablePack(const std::string &programPath);

} // namespace Qelvane::TestSupport
