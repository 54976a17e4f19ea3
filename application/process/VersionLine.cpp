#include "application/process/VersionLine.h"

#include "core/runtime/BuildStamp.h"

namespace Qelvane {

namespace {

// Room of the version text: "v.12.08.01." and a revision of up to ten digits.
constexpr std::size_t kVersionTextSize = 64;

} // namespace

std::string GetVersionLine() {
  char version[kVersionTextSize];
  FormatVersionText(version, sizeof version);
  std::string line = std::string("qelvane ") + version + " (" + GetBranchName();
  if (*GetVersionAdditionalInfo() != '\0') {
    line += std::string(", ") + GetVersionAdditionalInfo();
  }
  return line + ")";
}

} // namespace Qelvane
