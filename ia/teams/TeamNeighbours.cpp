#include "ia/teams/TeamNeighbours.h"

#include "ia/Team.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/gameplay/WeaponDescriptors.h"
#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/teams/FlareList.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/World.h"
#include "ia/world/WorldNeighbours.h"

#include <atomic>

namespace Qelvane::IA {
namespace {

std::atomic<TTeamNeighbours *> InstalledTeamNeighbours{nullptr};

const TWeaponManagerModuleDescriptor *TeamWeaponsOf(const TBaseUnite &unit) {
  const TUniteDescriptor *kind = unit.GetUniteDescriptor();
  return kind != nullptr ? kind->WeaponDescriptor.Get() : nullptr;
}

// Armour class 1 in the weapons' damage mask.
constexpr std::uint32_t kTeamArmourClass1Bit = 1u << 1;

} // namespace

TTeamNeighbours &TTeamNeighbours::Get() {
  static TTeamNeighbours defaults;
  TTeamNeighbours *installed = InstalledTeamNeighbours.load(std::memory_order_acquire);
  return installed != nullptr ? *installed : defaults;
}

void TTeamNeighbours::Install(TTeamNeighbours *neighbours) {
  InstalledTeamNeighbours.store(neighbours, std::memory_order_release);
}

// The unit modules these answers need are not part of the base units yet: no unit has them.
bool TTeamNeighbours::HasCommandManager(const TBaseUnite &) const { return false; }
bool TTeamNeighbours::HasBuildingModule(const TBaseUnite &) const { return false; }
bool TTeamNeighbours::HasSupplyModule(const TBaseUnite &) const { return false; }

bool TTeamNeighbours::PassesArmedTests(const TBaseUnite &unit) const {
  const TWeaponManagerModuleDescriptor *weapons = TeamWeaponsOf(unit);
  return weapons != nullptr && weapons->GetDamageMask() != 0;
}

bool TTeamNeighbours::CanDamageArmourClass1(const TBaseUnite &unit) const {
  const TWeaponManagerModuleDescriptor *weapons = TeamWeaponsOf(unit);
  return weapons != nullptr && (weapons->GetDamageMask() & kTeamArmourClass1Bit) != 0;
}

void TTeamNeighbours::KillUnit(TBaseUnite &unit, std::int32_t reason) {
  unit.RequestKillGameplay(reason);
}

void TTeamNeighbours::PostSetTeam(TBaseUnite &unit, TTeam *team) {
  if (auto *dispatcher = TMaskorrMessageDispatcher::GetInstance(); dispatcher != nullptr &&
                                                                   unit.GetId().IsValid()) {
    TIASetTeamUnitMessage message;
    message.Unit = unit.GetId();
    message.Team = team;
    dispatcher->Post(message, true);
    return;
  }
  unit.SetTeam(team);
}

void TTeamNeighbours::StopUnit(TBaseUnite &unit, std::int32_t order, std::int32_t context) {
  unit.GiveOrder(order, Vector3{}, TModularUnitId(), TOrderParams{}, context);
}

void TTeamNeighbours::RefreshAppearance(TBaseUnite &) {}
void TTeamNeighbours::RefreshHiding(TBaseUnite &) {}

evector<TTeam *> TTeamNeighbours::GetTeams() const {
  const TWorld *world = TWorld::GetInstance();
  return world != nullptr ? world->GetTeamList() : evector<TTeam *>{};
}

TTeam *TTeamNeighbours::GetReceivingSide() const {
  const TWorld *world = TWorld::GetInstance();
  return world != nullptr ? world->GetCampSurrended() : nullptr;
}

TTeam *TTeamNeighbours::GetLocalSide() const {
  const TWorld *world = TWorld::GetInstance();
  return world != nullptr ? world->GetCampDuJoueur() : nullptr;
}

std::int32_t TTeamNeighbours::GetMatchState() const { return 0; }

bool TTeamNeighbours::IsEndGameAsked() const {
  const TWorld *world = TWorld::GetInstance();
  return world != nullptr && world->GetEndGameAsked();
}

void TTeamNeighbours::ScheduleTask(TTaskIAScheduled<std::int32_t> &task, std::int32_t ticks) {
  if (TWorld *world = TWorld::GetInstance()) {
    world->GetDeterministicTable().Schedule(task, ticks);
  }
}

void TTeamNeighbours::OnAllianceBeaten(std::int32_t allianceNum, std::int32_t reason) {
  if (TWorld *world = TWorld::GetInstance()) {
    world->OnAllianceBeaten(allianceNum, reason);
  }
}

std::int32_t TTeamNeighbours::GetGameMode() const {
  TWorld *world = TWorld::GetInstance();
  return world != nullptr ? world->GetNeighbours().GetLaunchGameMode() : 0;
}

bool TTeamNeighbours::WorldWantsFlareLists() const {
  return false;
}

void TTeamNeighbours::OnSideSurrendered(TTeam &) {}
void TTeamNeighbours::HideProductionMenu() {}
void TTeamNeighbours::AddComputerPlayer(TTeam &, std::int32_t) {}
void TTeamNeighbours::RemoveComputerPlayer(TTeam &) {}
void TTeamNeighbours::ReleaseTacticalLayers(TTeam &) {}
void TTeamNeighbours::UnitLeftSide(TTeam &, TBaseUnite &) {}
void TTeamNeighbours::StopFactories(TTeam &) {}
std::unique_ptr<TFlareList> TTeamNeighbours::CreateFlareList(TTeam &) {
  return nullptr;
}
evector<const TUniteDescriptor *>
TTeamNeighbours::GetKnownAvailableTechnologyKinds(const TTeam &) const {
  return {};
}
void TTeamNeighbours::ChangeComputerProductionDelay(TTeam &, float, bool) {}
void TTeamNeighbours::ChangeBuildingProductionDelay(TBaseUnite &, float, bool) {}

} // namespace Qelvane::IA
