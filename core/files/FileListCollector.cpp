#include "core/files/FileListCollector.h"

#include "core/runtime/AsciiCase.h"

#include <algorithm>

namespace Qelvane {

namespace {

// Names a listing usually holds, reserved at once.
constexpr std::size_t kTypicalListingSize = 128;

} // namespace

TFileListCollector::TFileListCollector(TMountAliasToken alias) : Alias(alias) {
  Entries.reserve(kTypicalListingSize);
}

bool TFileListCollector::Add(const TFileName &path) {
  std::string text = path.GetPathString().ToStdString();
  auto place = std::lower_bound(Entries.begin(), Entries.end(), text,
                                [](const TEntry &entry, const std::string &key) {
                                  return AsciiCompareNoCase(entry.Text.c_str(), key.c_str()) < 0;
                                });
  if (place != Entries.end() && AsciiCompareNoCase(place->Text.c_str(), text.c_str()) == 0) {
    return false;
  }
  Entries.insert(place, TEntry{std::move(text), path.WithAlias(Alias)});
  return true;
}

evector<TFileName> TFileListCollector::GetNames() const {
  evector<TFileName> names;
  names.Reserve(static_cast<std::uint32_t>(Entries.size()));
  for (const TEntry &entry : Entries) {
    names.push_back(entry.Name);
  }
  return names;
}

} // namespace Qelvane
