// What a directory listing gathers: file names under the listed directory's alias, kept in
// ascending case-insensitive text order and unique without regard to case, so that the answers
// of several components (a union of packs and the disk) merge into one sorted list as they come,
// with nothing to sort afterwards.
#pragma once

#include "core/runtime/FileName.h"
#include "core/runtime/Vector.h"

#include <string>
#include <vector>

namespace Qelvane {

class TFileListCollector {
public:
  // A collector whose names take the alias.
  explicit TFileListCollector(TMountAliasToken alias);

  // Inserts the path (its own alias ignored) at its place; a name already present without regard
  // to case is not added again. True when added.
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

  TMountAliasToken Alias;
  std::vector<TEntry> Entries;
};

} // namespace Qelvane
