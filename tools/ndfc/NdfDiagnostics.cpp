#include "tools/ndfc/NdfDiagnostics.h"

namespace Qelvane::Ndfc {

void TNdfDiagnostics::Error(const std::string &file, TSourcePosition position,
                            const std::string &message) {
  Error(file + ":" + std::to_string(position.Line) + ":" + std::to_string(position.Column) +
        ": error: " + message);
}

void TNdfDiagnostics::Error(const std::string &message) {
  ++Count;
  if (Messages.size() < MaxReportedErrors) {
    Messages.push_back(message);
  }
}

std::string TNdfDiagnostics::ToText() const {
  std::string text;
  for (const std::string &message : Messages) {
    text += message;
    text += '\n';
  }
  if (Count > Messages.size()) {
    text += std::to_string(Count - Messages.size()) + " more errors not shown\n";
  }
  return text;
}

} // namespace Qelvane::Ndfc
