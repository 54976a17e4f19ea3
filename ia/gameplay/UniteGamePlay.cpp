#include "ia/gameplay/UniteGamePlay.h"

#include "ia/data/TunableConstante.h"
#include "ia/gameplay/DepotSlab.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/gameplay/UniteAuSolDescriptor.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/modular/MorphManager.h"
#include "ia/rules/GameRules.h"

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

void TUniteGamePlay::CreateMovementFx() {
  if (GetMouvementHandler() != nullptr && GetMovementFx() == nullptr) {
    SetMovementFx(std::unique_ptr<IUnitPresentationPart>(
        TBaseUniteNeighbours::Get().CreatePresentationPart("MovementFx", nullptr, *this)));
  }
}

void TUniteGamePlay::OnModulesCached() {
  const TUniteDescriptor *kind = GetUniteDescriptor();
  if (TMorphManager *manager = kind != nullptr ? kind->CreateMorphManager() : nullptr) {
    SetGameplayListener(std::unique_ptr<TMorphManager>(manager));
  }
}

void TUniteGamePlay::OnInitStart() { ConnectGameplayListener(); }

void TUniteGamePlay::OnMovementCached() {
  if (GetDamageManager() != nullptr) {
    TBaseUniteNeighbours::Get().Presentation("FxPlacement.Attach", *this);
  }
}

void TUniteGamePlay::OnWeaponsCached() {
  if (HasStatusFlag(kFlagBatiment) && !HasStatusFlag(kFlagBuilt)) {
    TBaseUniteNeighbours::Get().Presentation("ConstructionPart.Create", *this);
  }
}

void TUniteGamePlay::OnCreationEnd() {
  if (HasStatusFlag(kFlagTeamColoured)) {
    SetTeamColourItem(std::unique_ptr<IUnitPresentationPart>(
        TBaseUniteNeighbours::Get().CreatePresentationPart("TeamColourItem", "GfxChemin", *this)));
  }
}

void TUniteGamePlay::OnInitEnd() {
  const TGameRules *rules = TGameRules::Current();
  const bool captureOff = rules != nullptr && (rules->RuleSwitches & TGameRules::kDisableCapture) != 0;
  if (!captureOff && HasStatusFlag(kFlagBatiment) && GetRegistryId() == -1) {
    SetRegistryId(TBaseUniteNeighbours::Get().RegisterBuilding(*this));
  }
}

IUnitPresentationPart *TUniteGamePlay::CreateExtraSyncItem() {
  const TUniteDescriptor *kind = GetUniteDescriptor();
  const IUnitPosition *position = GetPositionModule();
  if ((position != nullptr && position->GetAltitudeMode() >= kPlacementWithoutStateWriter) ||
      kind == nullptr || kind->GfxDescriptorSDBWriter.Get() == nullptr) {
    return nullptr;
  }
  return TBaseUniteNeighbours::Get().CreatePresentationPart("StateWriter", "GfxDescriptorSDBWriter",
                                                            *this);
}

void TUniteGamePlay::OnWeaponManagerSet(IUnitWeaponManager *manager) {
  const TUniteDescriptor *kind = GetUniteDescriptor();
  const TUnitIdleManagerDescriptor *idle =
      manager != nullptr && kind != nullptr ? kind->GetUnitIdleManager() : nullptr;
  if (idle != nullptr) {
    SetGameplayPart(std::unique_ptr<IUnitIdleManager>(
        TBaseUniteNeighbours::Get().CreateIdleManager(*idle, *this)));
  }
}

void TUniteGamePlay::OnWeaponManagerInit(IUnitWeaponManager *manager, bool loaded) {
  IUnitIdleManager *idle = GetIdleManager();
  if (idle == nullptr) {
    return;
  }
  idle->BindUnit(*this, loaded);
  if (manager != nullptr) {
    manager->SetIdleManager(idle);
  }
}

const char *TUniteGamePlay::OrderPathDrawerName(std::int32_t category) {
  switch (category) {
  case kCategoryArtillery:
    return "artillerie";
  case kCategoryAir:
    return "air";
  default:
    return "sol";
  }
}

void TUniteGamePlay::OnPositionSet() {
  const TUniteDescriptor *kind = GetUniteDescriptor();
  const char *name = OrderPathDrawerName(kind != nullptr ? kind->Category : 0);
  SetOrderBuffer(std::unique_ptr<IUnitPresentationPart>(
      TBaseUniteNeighbours::Get().CreatePresentationPart("OrderPathDrawer", name, *this)));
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
