// The errors of one compiler run, each formatted "file:line:column: error: message" the way
// compilers print them, so editors and build logs can jump to the place. The count is capped:
// a badly broken file reports its first errors, not thousands of consequences.
#pragma once

#include "tools/ndfc/NdfTextSyntax.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Qelvane::Ndfc {

// "file:line:column", the place as errors and the messages that point back at an earlier place
// write it.
std::string NdfPlaceText(const std::string &file, TSourcePosition position);

class TNdfDiagnostics {
public:
  // Errors kept before the rest are only counted.
  static constexpr std::size_t MaxReportedErrors = 50;

  // Records an error at the place.
  void Error(const std::string &file, TSourcePosition position, const std::string &message);
  // Records an error that belongs to no place in a source (an unreadable file, bad options).
  void Error(const std::string &message);

  bool HasErrors() const { return Count != 0; }
  std::size_t GetErrorCount() const { return Count; }
  // The formatted errors, in the order found (at most MaxReportedErrors).
  const std::vector<std::string> &GetMessages() const { return Messages; }
  // Every message on its own line, followed by a line saying how many were left out, if any.
  std::string ToText() const;
  // Orders the kept errors of each file by place (files in the order their first error came),
  // so that faults found by later checks still read from the top of the file down.
  void SortByPlace();

private:
  struct TEntry {
    std::string File;
    TSourcePosition Position;
  };
  void Keep(TEntry entry, std::string message);

  std::vector<std::string> Messages;
  std::vector<TEntry> Entries;
  std::size_t Count = 0;
};

} // namespace Qelvane::Ndfc
