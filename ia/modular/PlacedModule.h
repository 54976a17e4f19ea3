// What unit creation reads of a unit's "Position" module: the place and heading the new unit
// starts with. The position module of the unit layer implements it; creation asks the module
// found under that name, so that a kind's data decides where a unit made from it appears.
#pragma once

#include "core/math/QelVector.h"

namespace Qelvane::IA {

class IPlacedModule {
public:
  virtual ~IPlacedModule() = default;
  virtual Vector3 GetPlacementPosition() const = 0;
  virtual float GetPlacementHeading() const = 0;
};

} // namespace Qelvane::IA
