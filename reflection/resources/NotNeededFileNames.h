// The locked set of resource file names that a loading step does not need, shared by the
// texture and the model bookkeeping singletons (FillTexturesNotNeeded.h, FillModelesNotNeeded.h).
// Every operation holds the object's critical section.
#pragma once

#include "core/runtime/CriticalSection.h"
#include "core/runtime/FileName.h"
#include "core/runtime/Vector.h"

#include <set>

namespace Qelvane {

class TNotNeededFileNames {
public:
  using TNameSet = std::set<TFileName>;

  // Inserts the names into the not-needed set.
  void AddNames(const evector<TFileName> &names);
  // Takes the name out of the not-needed set (absent: nothing).
  void RemoveName(const TFileName &name);
  // Replaces the not-needed set by the files the virtual file system lists under the folder
  // (recursively; empty while the file system does not exist).
  void ReplaceByFolderFiles(const TFileName &folder);
  // A copy of the not-needed set.
  TNameSet GetNotNeeded();

protected:
  TCriticalSection Lock;
  TNameSet NotNeeded;
};

} // namespace Qelvane
