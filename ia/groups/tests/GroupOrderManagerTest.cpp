#include "ia/groups/GroupOrderManager.h"
#include "ia/groups/GroupOrderManagerList.h"
#include "ia/save/SavedBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

struct TManagedUnit : TKillable {
  explicit TManagedUnit(std::int32_t id) : Id(id) {}
  // A unit leaves every list holding it when it goes, as a dying unit does.
  ~TManagedUnit() override {
    if (GetContainerCount() != 0) {
      Kill();
    }
  }
  TGroupOrderManager<TManagedUnit> *GetGroupOrderManager() const { return Manager; }
  void SetGroupOrderManager(TGroupOrderManager<TManagedUnit> *manager) { Manager = manager; }
  std::int32_t Id;
  TGroupOrderManager<TManagedUnit> *Manager = nullptr;
};

using TManager = TGroupOrderManager<TManagedUnit>;
using TManagerList = TGroupOrderManagerList<TManagedUnit>;

struct TUnitTable : IGroupOrderUnitReferences<TManagedUnit> {
  std::int32_t IdOf(const TManagedUnit *unit) const override { return unit ? unit->Id : 0; }
  TManagedUnit *Resolve(std::int32_t id) const override {
    auto found = Units.find(id);
    return found == Units.end() ? nullptr : found->second;
  }
  std::map<std::int32_t, TManagedUnit *> Units;
};

// Logs what the world's list does to each manager, by name.
struct TLoggingManager : TManager {
  TLoggingManager(std::string name, std::vector<std::string> &log) : Name(std::move(name)), Log(log) {}
  ~TLoggingManager() override { Log.push_back("delete " + Name); }
  void Tick() override { Log.push_back("tick " + Name); }
  void ConnectUnit(TManagedUnit *unit) override { Log.push_back(Name + " unit " + std::to_string(unit->Id)); }
  void ConnectTarget(TManagedUnit *unit) override {
    Log.push_back(Name + " target " + std::to_string(unit->Id));
  }
  std::string Name;
  std::vector<std::string> &Log;
};

class GroupOrderManagerTest : public ::testing::Test {
protected:
  TLoggingManager *AddManager(const std::string &name, bool killed = false) {
    auto *manager = static_cast<TLoggingManager *>(
        List.Add(std::make_unique<TLoggingManager>(name, Log)));
    if (killed) {
      manager->AddUnit(&Spare);
      manager->RemoveUnit(&Spare);
    }
    return manager;
  }
  std::string Save() const {
    return SaveToBytes([&](TSaveWriter &writer) { List.FillState(writer, Table); });
  }

  TManagedUnit Spare{99};
  std::vector<std::string> Log;
  TUnitTable Table;
  TManagerList List;
};

TEST_F(GroupOrderManagerTest, StepPurgesKilledManagersBeforeTickingTheOthers) {
  AddManager("A", true);
  AddManager("B");
  AddManager("C", true);
  List.StepManagers();
  // C moved into A's place is examined next and removed too; neither gets a tick.
  EXPECT_EQ(Log, (std::vector<std::string>{"delete A", "delete C", "tick B"}));
  ASSERT_EQ(List.GetCount(), 1u);
  EXPECT_EQ(static_cast<TLoggingManager *>(List.Get(0))->Name, "B");
}

TEST_F(GroupOrderManagerTest, RecordHasTheSavedLayoutAndLeavesKilledManagersOut) {
  TManagedUnit u7(7), u9(9), t3(3);
  TManager *live = AddManager("live");
  live->AddUnit(&u7);
  live->AddUnit(&u9);
  live->AddTarget(&t3);
  live->UnitListFlag = 0xA1;
  live->TargetListFlag = 0xB2;
  live->Destination = {1.0f, 2.0f, 3.0f};
  live->StateFlags = 0x44;
  live->Params.Flags[0] = 1; // bit 0
  live->Params.Flags[1] = 1; // bit 2
  live->FlagC = true;        // bit 5
  live->WatchTarget = false;
  live->DispatchFlag = 0x5C;
  AddManager("killed", true);

  const std::string expected = std::string("\x01\x00\x00\x00", 4) +
                               std::string("\x02\x00\x00\x00\x07\x00\x00\x00\x09\x00\x00\x00\xA1", 13) +
                               std::string("\x01\x00\x00\x00\x03\x00\x00\x00\xB2", 9) +
                               std::string("\x00\x00\x80\x3F\x00\x00\x00\x40\x00\x00\x40\x40", 12) +
                               std::string("\x44\x25\x5C", 3);
  EXPECT_EQ(Save(), expected);
}

TEST_F(GroupOrderManagerTest, FreshManagerRecordAndCountOfLiveManagers) {
  AddManager("A");
  AddManager("B", true);
  AddManager("C");
  const std::string one = std::string("\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 10) +
                          std::string(12, '\0') + std::string("\x02\x10\x00", 3);
  EXPECT_EQ(Save(), std::string("\x02\x00\x00\x00", 4) + one + one);
}

TEST_F(GroupOrderManagerTest, LoadedManagersRoundTripAndRelinkOnce) {
  TManagedUnit u1(1), u2(2), t5(5);
  Table.Units = {{1, &u1}, {2, &u2}, {5, &t5}};
  TManager *saved = AddManager("saved");
  saved->AddUnit(&u1);
  saved->AddUnit(&u2);
  saved->AddTarget(&t5);
  saved->Destination = {10.0f, -4.0f, 0.5f};
  saved->FlagA = true;
  saved->Params.Flags[2] = 1;
  const std::string bytes = Save();

  TManagerList loaded;
  TBytesSaveReader reader(bytes);
  ASSERT_TRUE(loaded.LoadState(reader.Get(), Table));
  ASSERT_EQ(loaded.GetCount(), 1u);
  TManager *manager = loaded.Get(0);
  EXPECT_EQ(manager->GetUnits().GetCount(), 2u);
  EXPECT_EQ(manager->GetTargets().Get(0), &t5);
  EXPECT_EQ(manager->Params.Flags[2], 1);
  EXPECT_TRUE(manager->FlagA);
  EXPECT_EQ(SaveToBytes([&](TSaveWriter &writer) { loaded.FillState(writer, Table); }), bytes);
  // Loading connects nothing; relinking twice takes the units once.
  EXPECT_EQ(u1.Manager, nullptr);
  loaded.RelinkAll();
  loaded.RelinkAll();
  EXPECT_EQ(u1.Manager, manager);
  EXPECT_EQ(u2.Manager, manager);
  EXPECT_TRUE(manager->IsRelinked());
  loaded.DeleteAll();
  EXPECT_EQ(u1.Manager, nullptr);
  EXPECT_EQ(u2.Manager, nullptr);
}

TEST_F(GroupOrderManagerTest, UnitListedByTwoManagersStaysWithTheLastRelinked) {
  TManagedUnit shared(1), own(2), target(3);
  TLoggingManager *first = AddManager("first");
  TLoggingManager *second = AddManager("second");
  first->AddUnit(&shared);
  second->AddUnit(&shared);
  second->AddUnit(&own);
  second->AddTarget(&target);
  List.RelinkAll();
  List.RelinkAll();
  EXPECT_EQ(Log, (std::vector<std::string>{"first unit 1", "second unit 1", "second unit 2",
                                           "second target 3"}));
  EXPECT_EQ(shared.Manager, second);
  EXPECT_EQ(first->GetUnits().GetCount(), 0u);
  EXPECT_TRUE(first->IsKilled());
  EXPECT_FALSE(second->IsKilled());
  Log.clear();
  List.StepManagers();
  EXPECT_EQ(Log, (std::vector<std::string>{"delete first", "tick second"}));
}

TEST_F(GroupOrderManagerTest, RemovingAnUnlistedUnitKillsNothingAndDeadUnitsLeaveTheLists) {
  TManager *manager = AddManager("m");
  {
    TManagedUnit kept(1);
    manager->AddUnit(&kept);
    manager->RemoveUnit(&Spare);
    EXPECT_FALSE(manager->IsKilled());
    auto dying = std::make_unique<TManagedUnit>(2);
    manager->AddTarget(dying.get());
    dying.reset();
    EXPECT_EQ(manager->GetTargets().GetCount(), 0u);
    manager->RemoveUnit(&kept);
    EXPECT_TRUE(manager->IsKilled());
  }
  List.DeleteAll();
  EXPECT_EQ(List.GetCount(), 0u);
  List.DeleteAll();
  AddManager("again");
  EXPECT_EQ(List.GetCount(), 1u);
}

TEST_F(GroupOrderManagerTest, RobustnessTruncatedOrOversizedRecordsFail) {
  TManagedUnit u1(1);
  Table.Units = {{1, &u1}};
  AddManager("a")->AddUnit(&u1);
  AddManager("b")->AddTarget(&u1);
  const std::string bytes = Save();
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    TManagerList loaded;
    TBytesSaveReader reader(bytes.substr(0, size));
    EXPECT_FALSE(loaded.LoadState(reader.Get(), Table)) << size;
    EXPECT_LE(loaded.GetCount(), size < bytes.size() / 2 ? 0u : 1u) << size;
  }
  // A count far beyond the bytes allocates nothing ahead and fails at their end.
  const std::string huge = std::string("\x01\x00\x00\x00\xFF\xFF\xFF\x7F", 8) + std::string(40, '\x01');
  TManagerList loaded;
  TBytesSaveReader reader(huge);
  EXPECT_FALSE(loaded.LoadState(reader.Get(), Table));
  EXPECT_EQ(loaded.GetCount(), 0u);
}

} // namespace
} // namespace Qelvane::IA
