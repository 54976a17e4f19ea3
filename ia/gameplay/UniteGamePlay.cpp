#include "ia/gameplay/UniteGamePlay.h"

#include "ia/data/TunableConstante.h"
#include "ia/gameplay/DepotSlab.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/modular/ModuleInstance.h"

namespace Qelvane::IA {

TUniteGamePlay::~TUniteGamePlay() {
  delete GetGameplaySignalManager();
  SetGameplaySignalManager(nullptr);
}

void TUniteGamePlay::ActivateCppSignals() {
  TBaseUnite::ActivateCppSignals();
  delete GetGameplaySignalManager();
  SetGameplaySignalManager(new TPackSignaux_GameplayUnite_Manager());
}

void TUniteGamePlay::DeactivateCppSignals() {
  delete GetGameplaySignalManager();
  SetGameplaySignalManager(nullptr);
  TBaseUnite::DeactivateCppSignals();
}

std::int32_t TUniteGamePlay::GetPositionModuleCode() const {
  if (HasStatusFlag(kFlagAvion)) {
    return kPositionCodeAircraft;
  }
  return HasStatusFlag(kFlagLowAltitudeFlying) ? kPositionCodeLowFlyer : kPositionCodeGround;
}

void TUniteGamePlay::OnCreationParametersLate(const TModularUnitDynamicParameters *) {
  SetDamageManager(dynamic_cast<IUnitDamageModule *>(FindModule(TModuleNameToken("Damage"))));
}

void TUniteGamePlay::OnCreationParameters(const TModularUnitDynamicParameters *) {
  TModuleInstance *module = FindModule(TModuleNameToken("Visibility"));
  if (auto *visibility = dynamic_cast<IUnitVisibility *>(module)) {
    SetVisibilityManager(visibility);
    module->SetUnit(this);
  }
}

std::uint32_t TUniteGamePlay::ExperienceLevel() const {
  return TBaseUniteNeighbours::Get().GetExperienceLevel(*this);
}

std::int32_t TUniteGamePlay::GetPrice() const {
  const TUniteDescriptor *descriptor = GetUniteDescriptor();
  return descriptor != nullptr ? descriptor->GetActualProductionPrice(ExperienceLevel(), nullptr)
                               : 0;
}

std::int32_t TUniteGamePlay::GetMoneyAvailable() const {
  const auto *slab = dynamic_cast<const IDepotSlab *>(GetSnap());
  return slab != nullptr ? slab->GetTruckCount() * TunableStatics::QteDeviseParCamion : 0;
}

std::int32_t TUniteGamePlay::GetOriginalMoneyAvailable() const {
  const auto *slab = dynamic_cast<const IDepotSlab *>(GetSnap());
  return slab != nullptr ? slab->GetOriginalTruckCount() * TunableStatics::QteDeviseParCamion : 0;
}

} // namespace Qelvane::IA
