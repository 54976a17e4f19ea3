// The descriptor of a unit's movement handler module: the handler's maximum speed and the names
// of the sibling modules it works with (position, company). Each kind of handler has its own
// descriptor class, which answers the handler kind; the world's movement handler controller
// builds the handler of that kind. Unit kinds also take their linear speed from "Maxspeed".
#pragma once

#include "ia/modular/ModuleDescriptor.h"

#include <cstdint>

namespace Qelvane::IA {

class TMouvementHandlerController;

class TMouvementHandlerDescriptor : public TModuleDescriptor {
  QEL_DECLARE_CLASS(TMouvementHandlerDescriptor, TModuleDescriptor)
  // "Maxspeed", "Position", "CompanyUnit".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The handler of this descriptor's kind, made by the world's movement handler controller; null
  // without a controller or for a kind that builds nothing.
  TModuleInstance *CreateInstance(const TModularUnitId &unit,
                                  TModularUnitDynamicParameters &request,
                                  TUnitCreationParameters &params) const override;
  // Hands the handler to the same controller for removal and destruction.
  void DestroyInstance(const TModularUnitId &unit, TModuleInstance *instance) const override;
  // The handler learns its position and company modules by their names.
  void ResolveModuleLinks(const TModuleInstanceMap &modules,
                          TModuleInstance &instance) const override;
  // The modules that "Position" and "CompanyUnit" name in the table; null for a name that is not
  // set or not found.
  struct TModuleLinks {
    TModuleInstance *Position = nullptr;
    TModuleInstance *CompanyUnit = nullptr;
  };
  TModuleLinks ResolveModuleNames(const TModuleInstanceMap &modules) const;
  // The handler kind the controller builds; none (-1) for this base, which data does not use for
  // units that move.
  virtual std::int32_t GetHandlerKind() const { return -1; }

  // The world's movement handler controller ("MouvementHandlerControllerName"); null when none.
  static TMouvementHandlerController *GetHandlerController();

  // The handler's maximum speed, map units per second.
  float Maxspeed = 0.0f;
  TModuleNameToken Position;
  TModuleNameToken CompanyUnit;
};

} // namespace Qelvane::IA
