#include "ia/world/ControllerNamesManager.h"

#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"
#include "reflection/rtti/PropertyMemberOffset.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TControllerNamesManager, 0, &TControllerNamesManager::RegisterProperties)

const char *const TControllerNamesManager::kPropertyNames[kNameCount] = {
    "MouvementHandlerControllerName",
    "DamageControllerName",
    "VisibilityControllerName",
    "WeaponManagerControllerName",
    "PositionControllerName",
    "ScannerControllerName",
    "ScannerConfigurationControllerName",
    "DebugControllerName",
    "GhostManagerControllerName",
    "GroupeCombatControllerName",
    "CadavreControllerName",
    "StateMachineControllerName",
    "ExperienceControllerName",
    "WorldMessageDispatcherName",
    "StateMachineGroupControllerName",
    "GroupControllerName",
    "GroupableUnitControllerName",
    "GuidedMissileControllerName",
    "MainApparenceControllerName",
    "FxControllerName",
    "FuelControllerName",
    "UnitListCompanyControllerName",
    "CompanyUnitControllerName",
    "TransportableControllerName",
    "TransporterControllerName",
    "TransporterCompanyControllerName",
    "LabelControllerName",
    "BuildingControllerName",
    "ScannerDataControllerName",
    "KordaneSupplyControllerName",
    "TargetManagerControllerName",
    "CommandManagerControllerName",
    "CriticalEffectControllerName",
    "IAStratControllerName",
    "CapturableControllerName",
    "VictoryApparenceControllerName",
    "VictoryCapturableControllerName",
    "VictoryPositionControllerName",
};

void TControllerNamesManager::RegisterProperties(RTTI::TMetaClass *metaClass) {
  // The names are one array; each property is its element's offset.
  const std::int32_t first = RTTI::GetPropertyMemberOffset(&TControllerNamesManager::Names);
  for (std::uint32_t i = 0; i < kNameCount; ++i) {
    metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
        new RTTI::TPropertyFastAndDumbReadWriteField<TControllerNameToken>(
            kPropertyNames[i],
            first + static_cast<std::int32_t>(i * sizeof(TControllerNameToken)))));
  }
}

} // namespace Qelvane::IA
