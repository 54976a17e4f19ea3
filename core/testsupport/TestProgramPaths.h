// Where a test finds what the build made (compiled data, generated maps, the program) or the
// sources it checks. The build hands each such place over as a path relative to the test
// program's own folder, never as an absolute one: the test code then compiles to the same text in
// every clone and build folder, and a clone elsewhere takes its objects from the compiler cache.
#pragma once

#include <string>

namespace Qelvane::TestSupport {

// The path of <relative> taken from the folder of the running program ("../ndf" from
// build/dev/ia/ia_tests -> "<...>/build/dev/ia/../ndf"); <relative> unchanged when it is absolute.
std::string PathFromTestProgram(const std::string &relative);

} // namespace Qelvane::TestSupport
