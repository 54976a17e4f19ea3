#include "core/files/FileListCollector.h"

#include "core/runtime/AsciiCase.h"

#include <algorithm>

namespace Qelvane {

namespace {

// Names a listing usually holds, reserved at once.
constexpr std::size_t kTypicalListingSize = 128;

bool TextLess(const std::string &a, const std::string &b) {
  return AsciiCompareNoCase(a.c_str(), b.c_str()) < 0;
}

std::string LowerCase(const std::string &text) {
  std::string lower(text);
  for (char &c : lower) {
    c = static_cast<char>(AsciiToLower(static_cast<unsigned char>(c)));
  }
  return lower;
}

} // namespace

TFileListCollector::TFileListCollector(TMountAliasToken alias) : Alias(alias) {
  Entries.reserve(kTypicalListingSize);
}

bool TFileListCollector::Add(const TFileName &path) {
  std::string text = path.GetPathString().ToStdString();
  if (!Present.insert(LowerCase(text)).second) {
    return false;
  }
  Entries.push_back(TEntry{std::move(text), path.WithAlias(Alias)});
  return true;
}

void TFileListCollector::SortPending() const {
  if (SortedCount == Entries.size()) {
    return;
  }
  const auto less = [](const TEntry &a, const TEntry &b) { return TextLess(a.Text, b.Text); };
  const auto middle = Entries.begin() + static_cast<std::ptrdiff_t>(SortedCount);
  // No two entries have the same text without regard to case, so the order is total.
  std::sort(middle, Entries.end(), less);
  std::inplace_merge(Entries.begin(), middle, Entries.end(), less);
  SortedCount = Entries.size();
}

evector<TFileName> TFileListCollector::GetNames() const {
  SortPending();
  evector<TFileName> names;
  names.Reserve(static_cast<std::uint32_t>(Entries.size()));
  for (const TEntry &entry : Entries) {
    names.push_back(entry.Name);
  }
  return names;
}

} // namespace Qelvane
