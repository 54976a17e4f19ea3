// The model files that the current loading step does not need to fill, kept program-wide.
#pragma once

#include "core/memory/Singleton.h"
#include "reflection/resources/NotNeededFileNames.h"

namespace Qelvane {

class TFillModelesNotNeeded : public TNotNeededFileNames,
                              public Meta::TSingleton<TFillModelesNotNeeded, 0> {
public:
  // Publishes the instance.
  TFillModelesNotNeeded() : Meta::TSingleton<TFillModelesNotNeeded, 0>(this) {}
};

} // namespace Qelvane
