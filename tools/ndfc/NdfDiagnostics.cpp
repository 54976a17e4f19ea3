#include "tools/ndfc/NdfDiagnostics.h"

#include <algorithm>
#include <tuple>

namespace Qelvane::Ndfc {

std::string NdfPlaceText(const std::string &file, TSourcePosition position) {
  return file + ":" + std::to_string(position.Line) + ":" + std::to_string(position.Column);
}

void TNdfDiagnostics::Error(const std::string &file, TSourcePosition position,
                            const std::string &message) {
  Keep(TEntry{file, position}, NdfPlaceText(file, position) + ": error: " + message);
}

void TNdfDiagnostics::Error(const std::string &message) {
  Keep(TEntry{}, message);
}

void TNdfDiagnostics::Keep(TEntry entry, std::string message) {
  ++Count;
  if (Messages.size() < MaxReportedErrors) {
    Messages.push_back(std::move(message));
    Entries.push_back(std::move(entry));
  }
}

void TNdfDiagnostics::SortByPlace() {
  std::vector<std::string> files;
  std::vector<std::size_t> order(Messages.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
    if (std::find(files.begin(), files.end(), Entries[i].File) == files.end()) {
      files.push_back(Entries[i].File);
    }
  }
  const auto rank = [&](std::size_t i) {
    const TEntry &entry = Entries[i];
    const std::size_t file = static_cast<std::size_t>(
        std::find(files.begin(), files.end(), entry.File) - files.begin());
    return std::make_tuple(file, entry.Position.Line, entry.Position.Column);
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
  std::vector<std::string> messages;
  std::vector<TEntry> entries;
  for (const std::size_t i : order) {
    messages.push_back(std::move(Messages[i]));
    entries.push_back(std::move(Entries[i]));
  }
  Messages = std::move(messages);
  Entries = std::move(entries);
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
