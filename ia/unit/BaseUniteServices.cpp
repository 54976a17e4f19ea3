#include "ia/unit/BaseUniteServices.h"

#include "ia/Team.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/WorldUnitRegistries.h"
#include "ia/world/World.h"

namespace Qelvane::IA {
namespace {

TBaseUniteNeighbours *Installed = nullptr;

} // namespace

TBaseUniteNeighbours &TBaseUniteNeighbours::Get() {
  static TBaseUniteNeighbours defaults;
  return Installed != nullptr ? *Installed : defaults;
}

void TBaseUniteNeighbours::Install(TBaseUniteNeighbours *neighbours) { Installed = neighbours; }

TBaseUniteNeighbours *TBaseUniteNeighbours::GetInstalled() { return Installed; }

bool TBaseUniteNeighbours::AreEnemies(const TTeam *a, const TTeam *b) const {
  return a != nullptr && b != nullptr && a != b && a->GetAllianceNum() != b->GetAllianceNum();
}

bool TBaseUniteNeighbours::AreAllied(const TTeam *a, const TTeam *b) const {
  return a != nullptr && b != nullptr && (a == b || a->GetAllianceNum() == b->GetAllianceNum());
}

std::int32_t TBaseUniteNeighbours::GetTeamIndex(const TTeam *team) const {
  return team != nullptr ? team->GetTeamNumber() : -1;
}

std::uint32_t TBaseUniteNeighbours::GetTeamColour(const TTeam *, std::int32_t) const { return 0; }

TTeam *TBaseUniteNeighbours::GetLocalTeam() const {
  TWorld *world = TWorld::GetInstance();
  return world != nullptr ? world->GetCampDuJoueur() : nullptr;
}

std::uint32_t TBaseUniteNeighbours::GetTeamCount() const {
  TWorld *world = TWorld::GetInstance();
  return world != nullptr ? world->GetTeamList().size() : 0;
}

float TBaseUniteNeighbours::GetLifeMultiplier(const TTeam *) const { return 1.0f; }

bool TBaseUniteNeighbours::TeamAcceptsStops(const TTeam *) const { return false; }

TFlagSet TBaseUniteNeighbours::GetInitialFlags(const TUniteDescriptor *) const { return {}; }

bool TBaseUniteNeighbours::IsOnGround(const TUniteDescriptor *) const { return false; }

float TBaseUniteNeighbours::GetLifeValue(const TUniteDescriptor *) const { return 0.0f; }

float TBaseUniteNeighbours::GetBaseLifeValue(const TUniteDescriptor *) const { return 0.0f; }

bool TBaseUniteNeighbours::GetArmour(const TUniteDescriptor *, std::int32_t,
                                     std::int32_t &) const {
  return false;
}

TQelString<char16_t> TBaseUniteNeighbours::GetComposedName(const TUniteDescriptor *) const {
  return {};
}

TQelString<char16_t> TBaseUniteNeighbours::DrawUnitName(const TUniteDescriptor *) {
  Note("UnitNames.Draw");
  return {};
}

std::int32_t TBaseUniteNeighbours::GetPriceForLevel(const TUniteDescriptor *,
                                                    std::uint32_t) const {
  return 0;
}

void TBaseUniteNeighbours::GetLargestRanges(const TUniteDescriptor *, float &indirect,
                                            float &direct) const {
  indirect = 0.0f;
  direct = 0.0f;
}

std::int32_t TBaseUniteNeighbours::GetMovementKind(const TUniteDescriptor *) const { return 0; }

float TBaseUniteNeighbours::GetSpeed(const TUniteDescriptor *, bool) const { return 0.0f; }

float TBaseUniteNeighbours::GetDetection(const TUniteDescriptor *) const { return 0.0f; }

std::int32_t TBaseUniteNeighbours::GetUnitKind(const TUniteDescriptor *) const { return 0; }

bool TBaseUniteNeighbours::GetMainArmour(const TUniteDescriptor *, std::int32_t &) const {
  return false;
}

bool TBaseUniteNeighbours::GetFuel(const TBaseUnite &, float &) const { return false; }

float TBaseUniteNeighbours::GetDetectionReduction(const TBaseUnite &) const { return 0.0f; }

bool TBaseUniteNeighbours::SeesEverything(const TTeam *) const { return false; }

float TBaseUniteNeighbours::GetConstructionLife(const TBaseUnite &) const { return 0.0f; }

void TBaseUniteNeighbours::SetDetectionMalus(TBaseUnite &, float, bool) {
  Note("Bonus.DetectionMalus");
}

void TBaseUniteNeighbours::SetFlyingVisionMalus(TBaseUnite &, float) {
  Note("Bonus.FlyingVisionMalus");
}

float TBaseUniteNeighbours::GetTunable(const char *) const { return 0.0f; }

std::uint32_t TBaseUniteNeighbours::GetExperienceLevel(const TBaseUnite &) const { return 0; }

float TBaseUniteNeighbours::GetEffectiveVisionDistance(const TBaseUnite &) const { return 0.0f; }

void TBaseUniteNeighbours::AddKillable(TBaseUnite &) { Note("World.AddKillable"); }

void TBaseUniteNeighbours::NotifyTeamChanged(TBaseUnite &) { Note("InputManager.TeamChanged"); }

void TBaseUniteNeighbours::Alert(const char *kind, TBaseUnite &) { Note(kind); }

TBaseUnite *TBaseUniteNeighbours::CreateSuccessor(TBaseUnite &, std::int32_t) {
  Note("Factory.CreateSuccessor");
  return nullptr;
}

IUnitCircle *TBaseUniteNeighbours::CreateCircle(const char *descriptor, float, std::uint32_t) {
  Note(descriptor);
  return nullptr;
}

void TBaseUniteNeighbours::ReleaseCircle(IUnitCircle *circle) { delete circle; }

void TBaseUniteNeighbours::Presentation(const char *call, TBaseUnite &) { Note(call); }

IUnitGraphicCarrier *TBaseUniteNeighbours::CreateGraphicInstance(const char *descriptor,
                                                                 const TGfxContextTolvek &,
                                                                 TBaseUnite &) {
  Note(descriptor);
  return nullptr;
}

void TBaseUniteNeighbours::ReleaseGraphicInstance(IUnitGraphicCarrier *carrier) { delete carrier; }

IUnitAppearance *TBaseUniteNeighbours::CreateAppearanceManager(std::int32_t, TBaseUnite &) {
  Note("Appearance.Create");
  return nullptr;
}

void TBaseUniteNeighbours::ReleaseAppearanceManager(IUnitAppearance *manager) { delete manager; }

float TBaseUniteNeighbours::GetCampColourThreshold(std::int32_t) const { return 0.0f; }

float TBaseUniteNeighbours::GetGhostVisibility() const { return 1.0f; }

std::int32_t TBaseUniteNeighbours::GetTeamColourIndex(const TTeam *team) const {
  return GetTeamIndex(team);
}

IUnitPresentationPart *TBaseUniteNeighbours::CreatePresentationPart(const char *kind, const char *,
                                                                    TBaseUnite &) {
  Note(kind);
  return nullptr;
}

IUnitIdleManager *TBaseUniteNeighbours::CreateIdleManager(const TUnitIdleManagerDescriptor &,
                                                          TBaseUnite &) {
  Note("IdleManager.Create");
  return nullptr;
}

void TBaseUniteNeighbours::RegisterUnit(TBaseUnite &unit) {
  if (TWorld *world = TWorld::GetInstance()) {
    world->GetUnitRegistries().AddUnit(unit);
  }
}

void TBaseUniteNeighbours::UnregisterUnit(TBaseUnite &unit) {
  if (TWorld *world = TWorld::GetInstance()) {
    world->GetUnitRegistries().RemoveUnit(unit);
  }
}

std::int32_t TBaseUniteNeighbours::RegisterBuilding(TBaseUnite &unit) {
  TWorld *world = TWorld::GetInstance();
  return world != nullptr ? world->GetUnitRegistries().RegisterBuilding(unit.GetId(),
                                                                        unit.GetPosition3D())
                          : -1;
}

void TBaseUniteNeighbours::UnregisterBuilding(std::int32_t slot) {
  if (TWorld *world = TWorld::GetInstance()) {
    world->GetUnitRegistries().UnregisterBuilding(slot);
  }
}

} // namespace Qelvane::IA
