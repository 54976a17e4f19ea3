// The program's version line, as the start prints it and "--version" answers it:
// "qelvane <version> (<branch>[, <build text>])", from the stamps the build writes into the
// program.
#pragma once

#include <string>

namespace Qelvane {

// The version line without its new line.
std::string GetVersionLine();

} // namespace Qelvane
