// What the side tests share: a world of the tactical game type whose alliance table groups the
// sides, neighbours that record what a side kills, hands over and schedules, kinds and units
// with the flags a test gives them, and the tunable values a test sets for its duration.
#pragma once

#include "ia/Team.h"
#include "ia/data/TunableConstante.h"
#include "ia/gameplay/BatimentDescriptor.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/modules/AlliancesManager.h"
#include "ia/rules/GameRules.h"
#include "ia/teams/FlareList.h"
#include "ia/teams/TeamNeighbours.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/World.h"
#include "ia/world/tests/WorldTestSupport.h"

#include <initializer_list>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Qelvane::IA::TeamTest {

class RecordingNeighbours final : public TTeamNeighbours {
public:
  RecordingNeighbours() { TTeamNeighbours::Install(this); }
  ~RecordingNeighbours() override { TTeamNeighbours::Install(nullptr); }

  bool HasCommandManager(const TBaseUnite &unit) const override {
    return CommandUnits.count(&unit) != 0;
  }
  bool PassesArmedTests(const TBaseUnite &unit) const override { return Armed.count(&unit) != 0; }
  void KillUnit(TBaseUnite &unit, std::int32_t reason) override {
    Killed.push_back({&unit, reason});
  }
  void PostSetTeam(TBaseUnite &unit, TTeam *team) override { Handed.push_back({&unit, team}); }
  TTeam *GetReceivingSide() const override { return Receiver; }
  void ScheduleTask(TTaskIAScheduled<std::int32_t> &task, std::int32_t ticks) override {
    Task = &task;
    Scheduled.push_back(ticks);
  }
  void OnAllianceBeaten(std::int32_t allianceNum, std::int32_t reason) override {
    Beaten.push_back({allianceNum, reason});
  }
  void OnSideSurrendered(TTeam &side) override { Surrendered.push_back(&side); }
  void UnitLeftSide(TTeam &side, TBaseUnite &unit) override { Left.push_back({&side, &unit}); }
  void AddComputerPlayer(TTeam &side, std::int32_t level) override {
    ComputerPlayers.push_back({&side, level});
  }
  std::int32_t GetGameMode() const override { return GameMode; }
  bool WorldWantsFlareLists() const override { return WantsFlares; }
  std::unique_ptr<TFlareList> CreateFlareList(TTeam &side) override;
  evector<const TUniteDescriptor *> GetKnownAvailableTechnologyKinds(const TTeam &) const override {
    return TechnologyKinds;
  }
  void ChangeComputerProductionDelay(TTeam &side, float value, bool multiply) override {
    DelayChanges.push_back({&side, nullptr, value, multiply});
  }
  void ChangeBuildingProductionDelay(TBaseUnite &building, float value, bool multiply) override {
    DelayChanges.push_back({nullptr, &building, value, multiply});
  }

  // Runs the scheduled task once (as the world would when it comes due).
  void RunTask() {
    TTaskIAScheduled<std::int32_t> *task = Task;
    Task = nullptr;
    task->Run();
  }

  std::set<const TBaseUnite *> CommandUnits, Armed;
  std::vector<std::pair<TBaseUnite *, std::int32_t>> Killed;
  std::vector<std::pair<TBaseUnite *, TTeam *>> Handed;
  std::vector<std::int32_t> Scheduled;
  std::vector<std::pair<std::int32_t, std::int32_t>> Beaten;
  std::vector<TTeam *> Surrendered;
  TTeam *Receiver = nullptr;
  TTaskIAScheduled<std::int32_t> *Task = nullptr;
  std::vector<std::pair<TTeam *, std::int32_t>> ComputerPlayers;
  // Units that left a side: (side, unit).
  std::vector<std::pair<TTeam *, TBaseUnite *>> Left;
  // The flare lists' maker and what they were told: (side, phase).
  std::int32_t GameMode = 0;
  bool WantsFlares = false;
  std::vector<std::pair<const TTeam *, std::int32_t>> PhasesTold;
  evector<const TUniteDescriptor *> TechnologyKinds;
  // Production delay changes: the computer player's (side set) or a building's.
  struct DelayChange {
    TTeam *Side;
    TBaseUnite *Building;
    float Value;
    bool Multiply;
    bool operator==(const DelayChange &) const = default;
  };
  std::vector<DelayChange> DelayChanges;
};

// A flare list that tells its maker which phases its side heard of.
class RecordingFlareList final : public TFlareList {
public:
  RecordingFlareList(RecordingNeighbours &maker, const TTeam &side) : Maker(maker), Side(side) {}
  void OnGamePhaseChanged(std::int32_t phase) override {
    Maker.PhasesTold.push_back({&Side, phase});
  }

private:
  RecordingNeighbours &Maker;
  const TTeam &Side;
};

inline std::unique_ptr<TFlareList> RecordingNeighbours::CreateFlareList(TTeam &side) {
  return std::make_unique<RecordingFlareList>(*this, side);
}

// A unit of the kind with the flags; the detectable flag (43) joins them unless asked not to.
inline std::unique_ptr<TBaseUnite> MakeUnit(std::int32_t id, const TUniteDescriptor &kind,
                                            std::initializer_list<std::uint32_t> flags,
                                            bool detectable = true) {
  auto unit = std::make_unique<TBaseUnite>(TModularUnitId(std::uint32_t(id)), &kind);
  TFlagSet set;
  set.SetFromList(flags);
  if (detectable) {
    set.Set(43);
  }
  unit->SetFlags(set);
  return unit;
}

// A building kind of the type.
inline std::unique_ptr<TBatimentDescriptor> MakeBuildingKind(std::int32_t type) {
  auto kind = std::make_unique<TBatimentDescriptor>();
  kind->SetTypeBatiment(type);
  return kind;
}

// The tunable values the side reads, set for the test's duration.
struct TunableScope {
  TunableScope() = default;
  ~TunableScope() {
    TunableStatics::UsePopCap = UsePopCap;
    TunableStatics::PopCapPerAlliance = PerAlliance;
    TunableStatics::PopCapPerPlayer = PerPlayer;
    TunableStatics::PopCapTotal = Total;
    TunableStatics::TimeBetweenBuildingDestructionForSurrender = Between;
    TunableStatics::TimeMaxForSurrender = Max;
    TunableStatics::NbAvionsParAeroport = PerAirport;
  }
  bool UsePopCap = TunableStatics::UsePopCap;
  std::int32_t PerAlliance = TunableStatics::PopCapPerAlliance;
  std::int32_t PerPlayer = TunableStatics::PopCapPerPlayer;
  std::int32_t Total = TunableStatics::PopCapTotal;
  float Between = TunableStatics::TimeBetweenBuildingDestructionForSurrender;
  float Max = TunableStatics::TimeMaxForSurrender;
  std::int32_t PerAirport = TunableStatics::NbAvionsParAeroport;
};

// A world with its alliance table and sides of the given alliances (team numbers 0, 1, ...);
// sides of different alliances are enemies. The world goes before the sides' owner does.
struct SideWorld {
  explicit SideWorld(std::initializer_list<std::int32_t> alliances) {
    std::int32_t number = 0;
    for (std::int32_t alliance : alliances) {
      Sides.push_back(std::make_unique<TTeam>(number++, alliance));
      Scope.World->AddCamp(Sides.back().get());
    }
    for (auto &a : Sides) {
      for (auto &b : Sides) {
        if (a != b && a->GetAllianceNum() != b->GetAllianceNum()) {
          a->SetEnnemi(b.get());
        } else if (a != b) {
          a->SetAllie(b.get());
        }
      }
    }
    Table().UpdateListeAlliances();
  }
  // Units outlive the sides whose lists hold them: a list lets go of its units as it goes.
  ~SideWorld() {
    Scope.World.reset();
    Sides.clear();
    Units.clear();
  }
  AlliancesManager::TAlliancesManager &Table() {
    return *AlliancesManager::TAlliancesManager::GetInstance();
  }
  TTeam &Side(std::size_t index) { return *Sides[index]; }
  // A unit of the side, kept until the world goes.
  TBaseUnite &Add(std::size_t side, const TUniteDescriptor &kind,
                  std::initializer_list<std::uint32_t> flags) {
    Units.push_back(MakeUnit(NextId++, kind, flags));
    Sides[side]->AddUnit(Units.back().get());
    return *Units.back();
  }
  TBaseUnite &AddBuilding(std::size_t side, const TUniteDescriptor &kind,
                          std::initializer_list<std::uint32_t> flags = {}) {
    Units.push_back(MakeUnit(NextId++, kind, flags));
    Sides[side]->AddBatiment(Units.back().get());
    return *Units.back();
  }

  WorldTest::WorldScope Scope;
  std::vector<std::unique_ptr<TBaseUnite>> Units;
  std::vector<std::unique_ptr<TTeam>> Sides;
  std::int32_t NextId = 1;
};

} // namespace Qelvane::IA::TeamTest
