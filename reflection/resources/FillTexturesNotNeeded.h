// The texture files that the current loading step does not need to fill, kept program-wide:
// the not-needed set, the set of names set aside from it, and the names asked for that were not
// in it (the textures that turned out to be needed).
#pragma once

#include "core/memory/Singleton.h"
#include "reflection/resources/NotNeededFileNames.h"

namespace Qelvane {

class TFillTexturesNotNeeded : public TNotNeededFileNames,
                               public Meta::TSingleton<TFillTexturesNotNeeded, 0> {
public:
  // Publishes the instance.
  TFillTexturesNotNeeded() : Meta::TSingleton<TFillTexturesNotNeeded, 0>(this) {}

  // Moves the whole not-needed set into the set-aside set.
  void MoveNotNeededAside();
  // Takes the name out of the not-needed set, by its alias-qualified form, else by its form
  // without alias; when it is in neither form, records it among the missed names. True when it
  // was taken out.
  bool TakeName(const TFileName &name);
  // Copies of the other two sets.
  TNameSet GetSetAside();
  TNameSet GetMissed();

private:
  TNameSet SetAside;
  TNameSet Missed;
};

} // namespace Qelvane
