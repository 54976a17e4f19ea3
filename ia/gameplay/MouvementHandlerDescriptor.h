// The descriptor of a unit's movement handler module. Unit kinds take their linear speed from it
// when they load; the movement layer completes it with the rest of its properties and builds the
// handlers.
#pragma once

#include "ia/modular/ModuleDescriptor.h"

namespace Qelvane::IA {

class TMouvementHandlerDescriptor : public TModuleDescriptor {
  QEL_DECLARE_CLASS(TMouvementHandlerDescriptor, TModuleDescriptor)
  // "Maxspeed".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The handler's maximum speed, map units per second.
  float Maxspeed = 0.0f;
};

} // namespace Qelvane::IA
