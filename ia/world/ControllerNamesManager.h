// The table of controller names: one token per world controller the code reaches by name. The
// code reads a name here and indexes the world's controller table with the token; a name that no
// game world uses gives an empty entry, which every caller skips. The table is a data object,
// made once from the game's data.
#pragma once

#include "core/memory/Singleton.h"
#include "ia/world/ControllerNameToken.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::IA {

class TControllerNamesManager : public RTTI::TBaseClass,
                                public Meta::TSingleton<TControllerNamesManager, 0> {
  QEL_DECLARE_CLASS(TControllerNamesManager, RTTI::TBaseClass)
  // The 38 names, in their order.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Number of names.
  static constexpr std::uint32_t kNameCount = 38;

  TControllerNamesManager() : Meta::TSingleton<TControllerNamesManager, 0>(this) {}

  // The names in registration order.
  TControllerNameToken Names[kNameCount];

  TControllerNameToken GetMouvementHandlerControllerName() const { return Names[0]; }
  TControllerNameToken GetDamageControllerName() const { return Names[1]; }
  TControllerNameToken GetVisibilityControllerName() const { return Names[2]; }
  TControllerNameToken GetWeaponManagerControllerName() const { return Names[3]; }
  TControllerNameToken GetPositionControllerName() const { return Names[4]; }
  TControllerNameToken GetScannerControllerName() const { return Names[5]; }
  TControllerNameToken GetScannerConfigurationControllerName() const { return Names[6]; }
  TControllerNameToken GetDebugControllerName() const { return Names[7]; }
  TControllerNameToken GetGhostManagerControllerName() const { return Names[8]; }
  TControllerNameToken GetGroupeCombatControllerName() const { return Names[9]; }
  TControllerNameToken GetCadavreControllerName() const { return Names[10]; }
  TControllerNameToken GetStateMachineControllerName() const { return Names[11]; }
  TControllerNameToken GetExperienceControllerName() const { return Names[12]; }
  TControllerNameToken GetWorldMessageDispatcherName() const { return Names[13]; }
  TControllerNameToken GetStateMachineGroupControllerName() const { return Names[14]; }
  TControllerNameToken GetGroupControllerName() const { return Names[15]; }
  TControllerNameToken GetGroupableUnitControllerName() const { return Names[16]; }
  TControllerNameToken GetGuidedMissileControllerName() const { return Names[17]; }
  TControllerNameToken GetMainApparenceControllerName() const { return Names[18]; }
  TControllerNameToken GetFxControllerName() const { return Names[19]; }
  TControllerNameToken GetFuelControllerName() const { return Names[20]; }
  TControllerNameToken GetUnitListCompanyControllerName() const { return Names[21]; }
  TControllerNameToken GetCompanyUnitControllerName() const { return Names[22]; }
  TControllerNameToken GetTransportableControllerName() const { return Names[23]; }
  TControllerNameToken GetTransporterControllerName() const { return Names[24]; }
  TControllerNameToken GetTransporterCompanyControllerName() const { return Names[25]; }
  TControllerNameToken GetLabelControllerName() const { return Names[26]; }
  TControllerNameToken GetBuildingControllerName() const { return Names[27]; }
  TControllerNameToken GetScannerDataControllerName() const { return Names[28]; }
  TControllerNameToken GetKordaneSupplyControllerName() const { return Names[29]; }
  TControllerNameToken GetTargetManagerControllerName() const { return Names[30]; }
  TControllerNameToken GetCommandManagerControllerName() const { return Names[31]; }
  TControllerNameToken GetCriticalEffectControllerName() const { return Names[32]; }
  TControllerNameToken GetIAStratControllerName() const { return Names[33]; }
  TControllerNameToken GetCapturableControllerName() const { return Names[34]; }
  TControllerNameToken GetVictoryApparenceControllerName() const { return Names[35]; }
  TControllerNameToken GetVictoryCapturableControllerName() const { return Names[36]; }
  TControllerNameToken GetVictoryPositionControllerName() const { return Names[37]; }

  // The property names, in registration order.
  static const char *const kPropertyNames[kNameCount];
};

} // namespace Qelvane::IA
