#include "ia/Team.h"
#include "ia/teams/FlareList.h"
#include "ia/teams/TeamLists.h"
#include "ia/teams/TeamNeighbours.h"
#include "ia/unit/BaseUnite.h"

#include "ia/modules/AlliancesManager.h"

#include <atomic>

namespace Qelvane::IA {
namespace {

using AlliancesManager::TAlliancesManager;

std::atomic<const ITeamColorTable *> TeamColorTable{nullptr};
std::atomic<bool> LocalSideIsObserver{false};

std::int32_t TeamRelation(const TTeam *team, std::int32_t other) {
  const TAlliancesManager *table = TAlliancesManager::GetInstance();
  return table != nullptr ? table->GetRelation(team->GetTeamNumber(), other)
                          : std::int32_t(AlliancesManager::kNeutral);
}

// Runs the change on the world's alliance table; nothing without one.
template <class Change> void WithAllianceTable(Change &&change) {
  if (TAlliancesManager *table = TAlliancesManager::GetInstance()) {
    change(*table);
  }
}

std::int32_t TeamNumberOf(const TTeam *team) {
  return team != nullptr ? team->GetTeamNumber() : -1;
}

// The game modes whose sides drop flares.
constexpr std::int32_t kFlareGameModes[] = {2, 4, 8};

} // namespace

TTeam::TTeam(std::int32_t teamnum, std::int32_t alliancenum)
    : TNetworkable(true), TeamNumber(teamnum), AllianceNum(alliancenum),
      Lists(std::make_unique<TTeamLists>()) {
  MakeFlareList();
}

TTeam::TTeam(std::int32_t networkableId, std::int32_t teamnum, std::int32_t alliancenum)
    : TNetworkable(networkableId, true), TeamNumber(teamnum), AllianceNum(alliancenum),
      Lists(std::make_unique<TTeamLists>()) {
  MakeFlareList();
}

void TTeam::MakeFlareList() {
  TTeamNeighbours &services = TTeamNeighbours::Get();
  const std::int32_t mode = services.GetGameMode();
  bool wanted = services.WorldWantsFlareLists();
  for (std::int32_t flareMode : kFlareGameModes) {
    wanted = wanted || mode == flareMode;
  }
  if (wanted) {
    Flares = services.CreateFlareList(*this);
  }
}

void TTeam::OnGamePhaseChanged(std::int32_t phase) {
  if (Flares != nullptr) {
    Flares->OnGamePhaseChanged(phase);
  }
}

TTeam::~TTeam() {
  DestructionTask.Unschedule();
  Set_PackSignaux_Team(nullptr);
}

void TTeam::GetColorAsFloat4(float out[4]) const {
  out[0] = float(Color.R) * kColorByteScale;
  out[1] = float(Color.G) * kColorByteScale;
  out[2] = float(Color.B) * kColorByteScale;
  out[3] = float(Color.A) * kColorByteScale;
}

TTeamColor TTeam::GetDisplayColor(bool relative, bool variant) const {
  const ITeamColorTable *table = TeamColorTable.load(std::memory_order_relaxed);
  if (table != nullptr &&
      (LocalSideIsObserver.load(std::memory_order_relaxed) || relative || variant)) {
    return table->GetRelativeColor(this, relative, variant);
  }
  return Color;
}

void TTeam::SetColorTable(const ITeamColorTable *table) {
  TeamColorTable.store(table, std::memory_order_relaxed);
}

void TTeam::SetLocalSideIsObserver(bool observer) {
  LocalSideIsObserver.store(observer, std::memory_order_relaxed);
}

void TTeam::Set_PackSignaux_Team(TPackSignaux_Team_Manager *manager) {
  if (SignalManager != nullptr) {
    SignalManager->Disconnect(kEliminatedSignal, this);
  }
  SignalManager = manager;
  if (SignalManager != nullptr) {
    SignalManager->Connect(kEliminatedSignal, this);
  }
}

bool TTeam::IsAllie(std::int32_t other) const {
  return TeamRelation(this, other) == AlliancesManager::kAllied;
}
bool TTeam::IsEnnemi(std::int32_t other) const {
  return TeamRelation(this, other) == AlliancesManager::kEnemy;
}
bool TTeam::IsNeutre(std::int32_t other) const {
  return TeamRelation(this, other) == AlliancesManager::kNeutral;
}
bool TTeam::IsAllie(const TTeam *other) const {
  return IsAllie(TeamNumberOf(other));
}
bool TTeam::IsEnnemi(const TTeam *other) const {
  return IsEnnemi(TeamNumberOf(other));
}
bool TTeam::IsNeutre(const TTeam *other) const {
  return IsNeutre(TeamNumberOf(other));
}

void TTeam::SetAllie(const TTeam *other) {
  WithAllianceTable(
      [&](TAlliancesManager &table) { table.SetAllie(TeamNumber, TeamNumberOf(other)); });
}
void TTeam::SetAllieBidirectionnel(const TTeam *other) {
  WithAllianceTable([&](TAlliancesManager &table) {
    table.SetAllieBidirectionnel(TeamNumber, TeamNumberOf(other));
  });
}
void TTeam::SetNeutre(const TTeam *other) {
  WithAllianceTable(
      [&](TAlliancesManager &table) { table.SetNeutre(TeamNumber, TeamNumberOf(other)); });
}
void TTeam::SetNeutreBidirectionnel(const TTeam *other) {
  WithAllianceTable([&](TAlliancesManager &table) {
    table.SetNeutreBidirectionnel(TeamNumber, TeamNumberOf(other));
  });
}
void TTeam::SetEnnemi(const TTeam *other) {
  WithAllianceTable(
      [&](TAlliancesManager &table) { table.SetEnnemi(TeamNumber, TeamNumberOf(other)); });
}
void TTeam::SetEnnemiBidirectionnel(const TTeam *other) {
  WithAllianceTable([&](TAlliancesManager &table) {
    table.SetEnnemiBidirectionnel(TeamNumber, TeamNumberOf(other));
  });
}

void TTeam::JoinOtherTeamAlliance(const TTeam *other) {
  if (other == nullptr) {
    return;
  }
  AllianceNum = other->AllianceNum;
  SharingMoney = other->SharingMoney;
  if (TAlliancesManager *table = TAlliancesManager::GetInstance()) {
    table->CopyRelations(other->TeamNumber, TeamNumber);
  }
}

std::int32_t TTeam::GetNumberOfAllies() const {
  const TAlliancesManager *table = TAlliancesManager::GetInstance();
  return table != nullptr ? table->GetNumberOfAllies(TeamNumber) : 0;
}
std::int32_t TTeam::GetNumberOfEnemies() const {
  const TAlliancesManager *table = TAlliancesManager::GetInstance();
  return table != nullptr ? table->GetNumberOfEnemies(TeamNumber) : 0;
}
std::int32_t TTeam::GetNumberOfNeutrals() const {
  const TAlliancesManager *table = TAlliancesManager::GetInstance();
  return table != nullptr ? table->GetNumberOfNeutrals(TeamNumber) : 0;
}

AlliancesManager::TAlliance *TTeam::Alliance() const {
  const TAlliancesManager *table = TAlliancesManager::GetInstance();
  return table != nullptr ? table->GetAlliance(AllianceNum) : nullptr;
}

// The base side makes nothing: the side classes of the game and the scripts make the objects.

TModularUnitInstance *TTeam::CreateUnitFromFactory(TModularUnitDescriptor *, TModularUnitInstance *,
                                                   std::uint8_t, std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateConstructionTruck(TModularUnitDescriptor *, Vector3, float,
                                                     std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateParachutiste(TModularUnitDescriptor *, Vector3, float,
                                                std::uint8_t, std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateDepotTruck(TModularUnitDescriptor *, Vector3, float,
                                              std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateFakeTarget(const Vector3 *, std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateFakeTargetInGeoDB(const Vector3 *, std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateFakeTargetGhost(const Vector3 *, std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateFakeTargetGhostInGeoDB(const Vector3 *, std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateBatiment(TModularUnitDescriptor *, Vector3, float,
                                            TModularUnitInstance *, std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateUniteDefenseFromBatimentDefense(TModularUnitInstance *,
                                                                   std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateSpawnedUnit(TModularUnitDescriptor *, Vector3, float,
                                               std::int32_t *) {
  // The creation sequence places the unit and reads its kind; the side only makes the object.
  return new TBaseUnite(true);
}

TModularUnitInstance *TTeam::CreateUnitFromSave(TModularUnitDescriptor *, std::int32_t,
                                                const Vector3 *, float, std::int32_t,
                                                std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateMaskorrUnit(TModularUnitDescriptor *, Vector3, float,
                                               std::int32_t *) {
  return nullptr;
}

} // namespace Qelvane::IA
