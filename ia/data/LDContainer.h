// A level-design container: a saveable object of the strategic AI to which units are added, the
// container deciding what adding a unit means. Scripts subclass it (and the evaluables manager
// derives from it); it lives in the world's saveable database from construction until it is
// terminated or destroyed.
#pragma once

#include "ia/data/SaveableNoTerminateCheck.h"

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;

class LDContainer : public TSaveableNoTerminateCheck {
public:
  // Enters the database under a new id.
  LDContainer() = default;
  // Enters the database under a saved id (a rebuilt object).
  explicit LDContainer(std::int32_t objectId) : TSaveableNoTerminateCheck(objectId) {}

  const char *GetDebugName() const override { return "LDContainer"; }
  // Takes the unit (null allowed) into the container, as the subclass defines it.
  virtual void AddUnitToContainer(TBaseUnite *unit) = 0;
};

} // namespace Qelvane::IA
