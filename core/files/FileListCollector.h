// What a directory listing gathers: file names under the listed directory's alias, in ascending
// case-insensitive text order and unique without regard to case, so that the answers of several
// components (a union of packs and the disk) merge into one sorted list. Names are collected as
// they come and sorted once when read: a pack index or a folder may hand over tens of thousands
// of names in any order, and inserting each at its sorted place would cost quadratic time.
#pragma once

#include "core/runtime/FileName.h"
#include "core/runtime/Vector.h"

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

namespace Qelvane {

class TFileListCollector {
public:
  // A collector whose names take the alias.
  explicit TFileListCollector(TMountAliasToken alias);

  // Adds the path (its own alias ignored); a name already present without regard to case is not
  // added again. True when added.
  bool Add(const TFileName &path);
  // Number of names.
  std::uint32_t GetCount() const { return static_cast<std::uint32_t>(Entries.size()); }
  // The names in order, under the collector's alias.
  evector<TFileName> GetNames() const;
  // The alias given to the names.
  TMountAliasToken GetAlias() const { return Alias; }

private:
  struct TEntry {
    std::string Text; // the path rendered with '\', the sort key
    TFileName Name;
  };

  // Sorts the names added since the last read and merges them into the sorted ones.
  void SortPending() const;

  TMountAliasToken Alias;
  // The rendered texts in lower case, for the duplicate test.
  std::unordered_set<std::string> Present;
  // Entries [0, SortedCount) are in order; the rest in the order they were added.
  mutable std::vector<TEntry> Entries;
  mutable std::size_t SortedCount = 0;
};

} // namespace Qelvane
