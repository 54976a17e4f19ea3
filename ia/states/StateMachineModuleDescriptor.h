// The data description of a state machine module: the state a new unit, company or group enters
// first, and whether order changes are raised to the owner's company. Shared by every unit of a
// kind; builds each unit's TStateMachineModule.
#pragma once

#include "ia/modular/ModuleDescriptor.h"

#include <cstdint>

namespace Qelvane::IA {

class TStateMachineModuleDescriptor : public TModuleDescriptor {
  QEL_DECLARE_CLASS(TStateMachineModuleDescriptor, TModuleDescriptor)
  // "InitialState", "RaiseOrderChange".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The controller whose modules never raise order changes (compared without regard to case).
  static constexpr const char *kGroupControllerName = "StateMachineGroupController";

  // After the base, RaiseOrderChange is true unless the controller is the group controller,
  // whatever the data said.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;
  // A state machine module bound to this descriptor.
  TModuleInstance *CreateInstance(const TModularUnitId &unit,
                                  TModularUnitDynamicParameters &request,
                                  TUnitCreationParameters &params) const override;

  // The identifier of the state entered on the first activation; 0 for none.
  std::int32_t InitialState = 0;
  bool RaiseOrderChange = false;
};

} // namespace Qelvane::IA
