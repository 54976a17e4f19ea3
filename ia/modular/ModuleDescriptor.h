// The data description of one module of a unit kind, read from NDF and shared by every unit of
// the kind (never changed after loading). It builds the module instance of each new unit, names
// the world controller of its module type ("ControllerName") and gives the module's place in its
// unit's creation order ("InitStage"). The forwarding operations hand an instance to that
// controller, or, for modules without a controller, do the controller's part on the instance
// itself. Every descriptor numbers its leaves: a plain descriptor is its own single leaf, a
// module selector stands for several alternatives; saves record a module by its leaf number.
#pragma once

#include "ia/ModularUnitId.h"
#include "ia/modular/ModuleMap.h"
#include "ia/world/ControllerNameToken.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::IA {

class TModularUnitDynamicParameters;
class TModuleInstance;
class TUnitCreationParameters;
class TWorldController;
struct TModuleActivationContext;

class TModuleDescriptor : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TModuleDescriptor, RTTI::TBaseClass)
  // "ControllerName", "InitStage".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // A new plain instance bound to this descriptor; subclasses build their own module class.
  virtual TModuleInstance *CreateInstance(const TModularUnitId &unit,
                                          TModularUnitDynamicParameters &request,
                                          TUnitCreationParameters &params) const;
  // CreateInstance with an empty request and empty parameters (the restoring of a saved unit).
  virtual TModuleInstance *CreateInstanceWithDefaults(const TModularUnitId &unit) const;
  // Once every module of a new unit exists: the instance finds the siblings it refers to by name.
  virtual void ResolveModuleLinks(const TModuleInstanceMap &modules,
                                  TModuleInstance &instance) const;
  // Number of leaves: 1 for a plain descriptor.
  virtual std::int32_t GetLeafCount() const;
  // The leaf number of d among this descriptor's leaves; -1 when d is none of them.
  virtual std::int32_t GetLeafIndex(const TModuleDescriptor *d) const;
  // Leaf n; a plain descriptor is every one of its leaves.
  virtual const TModuleDescriptor *GetLeaf(std::uint32_t n) const;
  // Through the controller's DestroyModuleInstance; without a controller, OnDiscarded and delete.
  virtual void DestroyInstance(const TModularUnitId &unit, TModuleInstance *instance) const;

  // The world's controller of this module type; null for index 0 or an empty table entry.
  TWorldController *GetController() const;
  // Hands a new instance over (controller's AddModule, else the instance's SetOwner unless the
  // request restores a saved unit).
  void AddInstance(const TModularUnitId &unit, TModuleInstance *instance, std::int32_t value,
                   TModularUnitDynamicParameters &request, TUnitCreationParameters &params,
                   bool networkable) const;
  // Activates an instance and appends it to the context's active list.
  void ActivateInstance(TModuleActivationContext &context, TModuleInstance *instance) const;
  // Deactivates the last active instance (it leaves the end of the context's list).
  void DeactivateInstance(TModuleActivationContext &context, TModuleInstance *instance) const;
  // Takes an instance out of its controller; the instance loses its owner.
  void RemoveInstance(const TModularUnitId &unit, TModuleInstance *instance,
                      bool networkable) const;

  TControllerNameToken ControllerName;
  // Order key of the module within its unit (ascending, compared unsigned).
  std::uint16_t InitStage = 0;
};

} // namespace Qelvane::IA
