// The script-visible base of the records that scripts and creators hand to a unit's creation.
// The creation context derives from it.
#pragma once

#include <cstdint>

namespace Qelvane::IA {

class TCustomParameters {
public:
  virtual ~TCustomParameters() = default;
  // The per-module value of a module entry of the unit under creation; 0 in this program.
  virtual std::int32_t GetModuleValue(const void *moduleEntry) const {
    (void)moduleEntry;
    return 0;
  }
};

} // namespace Qelvane::IA
