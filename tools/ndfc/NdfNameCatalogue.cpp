#include "tools/ndfc/NdfNameCatalogue.h"

namespace Qelvane::Ndfc {

std::string FormatNdfNameCatalogue(const std::vector<TNdfCatalogueEntry> &entries) {
  std::string text;
  for (const TNdfCatalogueEntry &entry : entries) {
    text += entry.Name + " " + entry.ClassName + "\n";
  }
  return text;
}

bool ParseNdfNameCatalogue(std::string_view text, std::vector<TNdfCatalogueEntry> &entries,
                           std::string &error) {
  std::size_t line = 0;
  while (!text.empty()) {
    ++line;
    const std::size_t end = text.find('\n');
    std::string_view row = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!row.empty() && row.back() == '\r') {
      row.remove_suffix(1);
    }
    if (row.empty()) {
      continue;
    }
    const std::size_t blank = row.find(' ');
    if (blank == 0 || blank == std::string_view::npos || blank + 1 == row.size() ||
        row.find(' ', blank + 1) != std::string_view::npos) {
      error = "line " + std::to_string(line) + " is not '<name> <class>'";
      return false;
    }
    entries.push_back({std::string(row.substr(0, blank)), std::string(row.substr(blank + 1))});
  }
  return true;
}

} // namespace Qelvane::Ndfc
