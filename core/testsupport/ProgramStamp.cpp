#include "core/testsupport/ProgramStamp.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

namespace Qelvane::TestSupport {

std::string ReadProgramRevision(const std::string &programPath) {
  std::ifstream file(programPath, std::ios::binary);
  const std::string program((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
  std::smatch match;
  const std::regex record("####SVNREVISION####([0-9]+)####SVNREVISION####");
  if (!std::regex_search(program, match, record)) {
    ADD_FAILURE() << "no revision stamp in " << programPath;
    return "0";
  }
  return std::to_string(std::stoull(match[1].str()));
}

std::string GetProgramNotPatchablePack(const std::string &programPath) {
  return programPath.substr(0, programPath.rfind('/')) + "/Data/PC/" +
         ReadProgramRevision(programPath) + "/ZZ_PlovarNotPatchableWin.dat";
}

} // namespace Qelvane::TestSupport
