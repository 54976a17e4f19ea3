// The end of the tick: the unit life-cycle passes and their order, side changes, company
// transfers and the meetings with the strategic-AI threads.
#include "ia/Team.h"
#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/world/StrategicAIThreadManager.h"
#include "ia/world/WorldTickEnd.h"
#include "ia/world/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace Qelvane::IA {
namespace {

using Strings = std::vector<std::string>;

// Units as the end of the tick sees them: alive, in the world, on a side, maybe a company.
class TickEndUnits final : public TWorldNeighbours {
public:
  struct Unit {
    bool Alive = true;
    bool InWorld = false;
    std::int32_t Team = 0;
    std::vector<TModularUnitId> Members;
  };

  void Say(const std::string &text) { Events.push_back(text); }
  static std::string H(TModularUnitId unit) { return std::to_string(unit.GetHandle()); }

  void CreateUnit(const TIACreateUniteMessage &message) override {
    Units[message.Unit.GetHandle()] = Unit();
    Say("create " + H(message.Unit));
  }
  bool IsUnitAlive(TModularUnitId unit) override {
    auto found = Units.find(unit.GetHandle());
    return found != Units.end() && found->second.Alive;
  }
  bool IsUnitInWorld(TModularUnitId unit) override {
    auto found = Units.find(unit.GetHandle());
    return found != Units.end() && found->second.InWorld;
  }
  void AddUnitToWorld(TModularUnitId unit, std::int32_t mode) override {
    Units[unit.GetHandle()].InWorld = true;
    Say("add " + H(unit) + " mode " + std::to_string(mode));
  }
  void RemoveUnitFromWorld(TModularUnitId unit, std::int32_t mode) override {
    Units[unit.GetHandle()].InWorld = false;
    Say("remove " + H(unit) + " mode " + std::to_string(mode));
  }
  void KillUnitGameplay(TModularUnitId unit, std::int32_t reason) override {
    Say("gameplay kill " + H(unit) + " reason " + std::to_string(reason));
  }
  void VirtualKillUnit(TModularUnitId unit) override {
    Units[unit.GetHandle()].Alive = false;
    Say("virtual kill " + H(unit));
  }
  void MarkUnitKilled(TModularUnitId unit) override { Say("mark killed " + H(unit)); }
  void DiscardUnit(TModularUnitId unit) override { Say("discard " + H(unit)); }
  void ReleaseUnitRemains(TModularUnitId unit) override { Say("release " + H(unit)); }
  std::int32_t GetUnitTeamNumber(TModularUnitId unit) override {
    return Units[unit.GetHandle()].Team;
  }
  void SetUnitTeam(TModularUnitId unit, TTeam *team) override {
    Units[unit.GetHandle()].Team = team->GetTeamNumber();
    Say("team " + H(unit) + " " + std::to_string(team->GetTeamNumber()));
    if (OnSetTeam) {
      OnSetTeam(unit, team);
    }
  }
  bool GetCompanyUnits(TModularUnitId unit, evector<TModularUnitId> &units) override {
    const Unit &u = Units[unit.GetHandle()];
    for (TModularUnitId member : u.Members) {
      units.push_back(member);
    }
    return !u.Members.empty();
  }
  bool MoveUnitBetweenCompanies(TModularUnitId source, TModularUnitId destination,
                                TModularUnitId unit, TCompanyTransfer &transfer) override {
    auto &from = Units[source.GetHandle()].Members;
    from.erase(std::find(from.begin(), from.end(), unit));
    Units[destination.GetHandle()].Members.push_back(unit);
    transfer.SourceEmpty = from.empty();
    Say("move " + H(unit) + " " + H(source) + ">" + H(destination));
    return true;
  }

  std::map<std::int32_t, Unit> Units;
  Strings Events;
  std::function<void(TModularUnitId, TTeam *)> OnSetTeam;
};

class WorldTickEndPasses : public testing::Test {
protected:
  void SetUp() override {
    auto units = std::make_unique<TickEndUnits>();
    Units = units.get();
    Scope = std::make_unique<WorldTest::WorldScope>(std::move(units));
    Dispatcher = new TMaskorrMessageDispatcher();
  }
  void TearDown() override {
    delete Dispatcher;
    Scope.reset();
  }
  template <class M> void Post(const M &message) { Dispatcher->Post(message, false); }
  void Kill(std::int32_t handle, std::int32_t reason) {
    TIAKillGameplayMessage kill;
    kill.Unit = TModularUnitId(handle);
    kill.Reason = reason;
    Post(kill);
  }
  void LogicKill(std::int32_t handle) {
    TIAKillLogicMessage kill;
    kill.Unit = TModularUnitId(handle);
    Post(kill);
  }
  TickEndUnits *Units = nullptr;
  std::unique_ptr<WorldTest::WorldScope> Scope;
  TMaskorrMessageDispatcher *Dispatcher = nullptr;
};

TEST_F(WorldTickEndPasses, CreateAddAndKillOfOneUnitRunInThatOrder) {
  TIAKillGameplayMessage kill;
  kill.Unit = TModularUnitId(7);
  kill.Reason = 3;
  Post(kill);
  TIAAddUnitToWorldMessage add;
  add.Unit = TModularUnitId(7);
  add.Mode = 1;
  Post(add);
  TIACreateUniteMessage create;
  create.Unit = TModularUnitId(7);
  Post(create);
  IA::WorldTickEnd();
  EXPECT_EQ(Units->Events, (Strings{"create 7", "add 7 mode 1", "gameplay kill 7 reason 3",
                                    "virtual kill 7", "remove 7 mode 2", "discard 7",
                                    "release 7"}));
}

TEST_F(WorldTickEndPasses, KillMergeKeepsTheSmallerReasonAndIgnoresASecondLogicKill) {
  Units->Units[4].InWorld = true;
  Units->Units[5].InWorld = true;
  Kill(4, 8);
  Kill(4, 2);
  Kill(4, 2); // equal: the later one stays
  Kill(4, 6);
  LogicKill(5);
  LogicKill(5);
  IA::WorldTickEnd();
  EXPECT_EQ(Units->Events,
            (Strings{"gameplay kill 4 reason 2", "virtual kill 4", "remove 5 mode 2",
                     "mark killed 5", "remove 4 mode 2", "discard 4", "release 5",
                     "release 4"}));
}

TEST_F(WorldTickEndPasses, UnitKilledBeforeEnteringGoesInWithModeZeroAndQueuedRemovalIsDropped) {
  Units->Units[9].Alive = true;
  LogicKill(9);
  TIARemoveUnitFromWorldMessage removal;
  removal.Unit = TModularUnitId(9);
  removal.Mode = 4;
  Dispatcher->Post(removal, true); // next tick's set: behind the kill
  IA::WorldTickEnd();
  EXPECT_EQ(Units->Events,
            (Strings{"add 9 mode 0", "remove 9 mode 2", "mark killed 9", "release 9"}));
  Units->Events.clear();
  IA::WorldTickEnd();
  EXPECT_TRUE(Units->Events.empty()) << "the removal was taken out with the kill";
}

TEST_F(WorldTickEndPasses, SideChangesRunRoundAfterRoundInOneEndOfTick) {
  TTeam red(1), blue(2);
  Units->Units[10].Team = 1;
  Units->Units[20].Team = 1;
  Units->Units[21].Team = 1;
  Units->Units[10].Members = {TModularUnitId(20), TModularUnitId(21)};
  Units->Units[30].Team = 2;
  Units->OnSetTeam = [&](TModularUnitId unit, TTeam *) {
    if (unit.GetHandle() == 21) { // a reaction posts another change
      TIASetTeamUnitMessage follow;
      follow.Unit = TModularUnitId(30);
      follow.Team = &red;
      Post(follow);
    }
  };
  TIASetTeamUnitMessage company;
  company.Unit = TModularUnitId(10);
  company.Team = &blue;
  Post(company);
  TIASetTeamUnitMessage same;
  same.Unit = TModularUnitId(30);
  same.Team = &blue; // its own side: nothing
  Post(same);
  IA::WorldTickEnd();
  EXPECT_EQ(Units->Events,
            (Strings{"team 10 2", "team 20 2", "team 21 2", "team 30 1"}));
}

TEST_F(WorldTickEndPasses, EmptyingTransferKillsItsSourceInTheSameEndOfTick) {
  Units->Units[100].Members = {TModularUnitId(5)};
  Units->Units[100].InWorld = true;
  Units->Units[5].InWorld = true;
  TIATransfertCompanyUnitMessage dropped;
  dropped.SourceCompany = TModularUnitId(100);
  dropped.TargetCompany = TModularUnitId(-1);
  dropped.Unit = TModularUnitId(5);
  Post(dropped);
  TIATransfertCompanyUnitMessage transfer;
  transfer.SourceCompany = TModularUnitId(100);
  transfer.TargetCompany = TModularUnitId(200);
  transfer.Unit = TModularUnitId(5);
  transfer.Flag1 = true; // remove the source when empty
  Post(transfer);
  IA::WorldTickEnd();
  EXPECT_EQ(Units->Events, (Strings{"move 5 100>200", "remove 100 mode 2", "mark killed 100",
                                    "release 100"}));
}

class TickEndThread final : public TStrategicAIThread {
public:
  TickEndThread(const char *name, Strings &log, int &call)
      : TStrategicAIThread(name), Log(log), Call(call) {}
  void StartThread() override {
    TStrategicAIThread::StartThread();
    Log.push_back(std::string("start ") + GetName() + " @" + std::to_string(Call));
  }
  // The thread finishes its round at once.
  void Release() override {
    Log.push_back(std::string("release ") + GetName() + " @" + std::to_string(Call));
    TStrategicAIThread::Release();
    StartSemaphore.Wait();
    DoneSemaphore.Release();
  }
  void Join() override {
    Log.push_back(std::string("join ") + GetName() + " @" + std::to_string(Call));
    TStrategicAIThread::Join();
  }
  Strings &Log;
  int &Call;
};

TEST(StrategicAIRendezvous, MultiplierOneReleasesAtTwoAndJoinsAtFive) {
  Strings log;
  int call = 0;
  TStrategicAIThreadManager manager;
  manager.SetInfluenceThread(std::make_unique<TickEndThread>("influence", log, call));
  manager.AddThread(std::make_unique<TickEndThread>("ai", log, call));
  for (call = 1; call <= 12; ++call) {
    if (call == 8) {
      manager.AddThread(std::make_unique<TickEndThread>("late", log, call));
    }
    manager.Rendezvous(false);
  }
  EXPECT_EQ(log, (Strings{"start influence @2", "release influence @2", "join influence @5",
                          "start ai @5", "release ai @5", "release influence @7",
                          "join influence @10", "join ai @10", "start late @10",
                          "release ai @10", "release late @10", "release influence @12"}));
  log.clear();
  for (int i = 0; i < 10; ++i) {
    manager.Rendezvous(true);
  }
  EXPECT_TRUE(log.empty());
}

TEST_F(WorldTickEndPasses, EndGameAskedStillCarriesOutMessagesButNeverJoins) {
  Strings log;
  int call = 0;
  auto manager = std::make_unique<TStrategicAIThreadManager>();
  manager->SetInfluenceThread(std::make_unique<TickEndThread>("influence", log, call));
  Scope->World->SetStrategicAIThreadManager(std::move(manager));
  Scope->World->SetEndGameAsked(true);
  Units->Units[3].InWorld = true;
  LogicKill(3);
  for (call = 1; call <= 6; ++call) {
    IA::WorldTickEnd();
  }
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Units->Events.front(), "remove 3 mode 2");
}

} // namespace
} // namespace Qelvane::IA
