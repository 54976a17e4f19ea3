#include "ia/groups/GroupOrderFunctor.h"
#include "ia/groups/GroupOrders.h"
#include "ia/groups/GroupPathNeighbours.h"
#include "ia/groups/GroupingUnitFacts.h"
#include "ia/groups/UnitGroupSplitter.h"
#include "ia/groups/tests/GroupTestSupport.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Qelvane::IA {
namespace {

// Answers read from per-unit tables; a wall across x = WallX refuses straight lines over it.
class TableFacts final : public IGroupingUnitFacts {
public:
  float GetMaxSpeed(const TBaseUnite &unit) const override { return Lookup(Speed, unit, 10.0f); }
  std::int32_t GetGroupingKind(const TBaseUnite &) const override { return 1; }
  bool IsAircraft(const TBaseUnite &) const override { return Aircraft; }
  bool IsStraightLineClear(const TBaseUnite &, const Vector3 &from,
                           const Vector3 &to) const override {
    ++StraightLineTests;
    return (from.x < WallX) == (to.x < WallX);
  }
  float GetDistanceCoherence(bool aircraft) const override { return aircraft ? 1000.0f : 100.0f; }

  template <class T> static T Lookup(const std::map<const TBaseUnite *, T> &table,
                                     const TBaseUnite &unit, T fallback) {
    auto found = table.find(&unit);
    return found != table.end() ? found->second : fallback;
  }
  std::map<const TBaseUnite *, float> Speed;
  bool Aircraft = false;
  float WallX = 1.0e9f;
  mutable int StraightLineTests = 0;
};

// Road weights read from a table, 1 for units it does not name.
class RoadTable final : public TGroupPathNeighbours {
public:
  float GetRoadWeight(const TBaseUnite &unit) const override {
    return TableFacts::Lookup(Road, unit, 1.0f);
  }
  std::map<const TBaseUnite *, float> Road;
};

class GroupOrders : public UnitTest::UnitWorld {
protected:
  void SetUp() override {
    UnitTest::UnitWorld::SetUp();
    TGroupPathNeighbours::Install(&Roads);
  }
  void TearDown() override {
    TGroupPathNeighbours::Install(nullptr);
    UnitTest::UnitWorld::TearDown();
  }
  TBaseUnite &Place(float x, float y) {
    TBaseUnite &unit = MakeUnit();
    auto *position = new UnitTest::FakePosition();
    position->Position = {x, y, 0.0f};
    unit.SetPositionModule(position, true);
    return unit;
  }
  // A placed unit that takes orders through a recording state machine and has a movement handler.
  TBaseUnite &PlaceOrderable(float x, float y, bool handler = true) {
    TBaseUnite &unit = Place(x, y);
    Machines.push_back(std::make_unique<UnitTest::FakeStateMachine>());
    unit.AttachModule(TModuleNameToken("StateMachine"), Machines.back().get(), false);
    unit.CreateStateMachine();
    if (handler) {
      unit.SetMouvementHandler(&Handler);
    }
    MachineOf[&unit] = Machines.back().get();
    return unit;
  }
  static TBaseUniteList ListOf(const std::vector<TBaseUnite *> &units) {
    TBaseUniteList list;
    for (TBaseUnite *unit : units) {
      list.Add(unit);
    }
    return list;
  }
  static std::vector<std::vector<TBaseUnite *>> Members(const std::vector<TBaseUniteList> &groups) {
    std::vector<std::vector<TBaseUnite *>> members;
    for (const TBaseUniteList &group : groups) {
      members.emplace_back();
      for (std::uint32_t i = 0; i < group.GetCount(); ++i) {
        members.back().push_back(group.Get(i));
      }
    }
    return members;
  }
  std::vector<std::vector<TBaseUnite *>> Split(const std::vector<TBaseUnite *> &units,
                                                const TGroupOrder_Functor *functor = nullptr) {
    std::vector<TBaseUniteList> groups;
    SplitUnitsIntoGroups(ListOf(units), groups, functor, Facts);
    return Members(groups);
  }

  TableFacts Facts;
  RoadTable Roads;
  // Kind 5: a ground vehicle, as the grouping facts of these tests read it.
  GroupTest::FakeHandler Handler{5};
  std::vector<std::unique_ptr<UnitTest::FakeStateMachine>> Machines;
  std::map<TBaseUnite *, UnitTest::FakeStateMachine *> MachineOf;
};

TEST_F(GroupOrders, TenUnitsAreCutAtTheWidestGapAndEachBunchIsExaminedAlongYFirst) {
  std::vector<TBaseUnite *> near;
  for (int i = 0; i < 5; ++i) {
    near.push_back(&Place(float(10 * i), float(10 * i)));
  }
  // Spread over both axes: looked at along y first, it falls in two rows, then along x.
  TBaseUnite &b0 = Place(250, 0), &b1 = Place(260, 300), &b2 = Place(400, 10), &b3 = Place(410, 310),
             &b4 = Place(255, 5);
  std::vector<TBaseUnite *> all = near;
  all.insert(all.end(), {&b0, &b1, &b2, &b3, &b4});
  const std::vector<std::vector<TBaseUnite *>> expected = {
      near, {&b0, &b4}, {&b2}, {&b1}, {&b3}};
  EXPECT_EQ(Split(all), expected);
}

TEST_F(GroupOrders, StraightLineTestCutsCloseGroundUnitsButAircraftSkipIt) {
  TBaseUnite &a = Place(0, 0), &b = Place(5, 0), &c = Place(20, 0);
  Facts.WallX = 15.0f;
  const std::vector<std::vector<TBaseUnite *>> cut = {{&a, &b}, {&c}};
  EXPECT_EQ(Split({&a, &b, &c}), cut);
  Facts.Aircraft = true;
  Facts.StraightLineTests = 0;
  const std::vector<std::vector<TBaseUnite *>> whole = {{&a, &b, &c}};
  EXPECT_EQ(Split({&a, &b, &c}), whole);
  EXPECT_EQ(Facts.StraightLineTests, 0);
}

TEST_F(GroupOrders, AircraftUseTheirOwnCoherenceDistance) {
  TBaseUnite &a = Place(0, 0), &b = Place(500, 0);
  const std::vector<std::vector<TBaseUnite *>> ground = {{&a}, {&b}};
  EXPECT_EQ(Split({&a, &b}), ground);
  Facts.Aircraft = true;
  const std::vector<std::vector<TBaseUnite *>> air = {{&a, &b}};
  EXPECT_EQ(Split({&a, &b}), air);
}

TEST_F(GroupOrders, EqualSpeedsWithDifferentRoadWeightsTravelApart) {
  TBaseUnite &a = Place(0, 0), &b = Place(5, 0), &c = Place(10, 0);
  TGroupOrder_FunctorConditionSpeed functor(Facts);
  Roads.Road[&b] = 2.0f;
  const std::vector<std::vector<TBaseUnite *>> three = {{&a, &c}, {&b}};
  EXPECT_EQ(Split({&a, &b, &c}, &functor), three);
  const std::vector<std::vector<TBaseUnite *>> two = {{&a}, {&b}};
  EXPECT_EQ(Split({&a, &b}, &functor), two);
  Roads.Road[&b] = 1.0f;
  Facts.Speed[&b] = 12.0f;
  EXPECT_EQ(Split({&a, &b}, &functor), two);
  Facts.Speed[&b] = 10.0f;
  const std::vector<std::vector<TBaseUnite *>> one = {{&a, &b}};
  EXPECT_EQ(Split({&a, &b}, &functor), one);
}

TEST_F(GroupOrders, EqualKeysWithABlockedLineStillPutEveryUnitInExactlyOneGroup) {
  // All on one x: the cut finds no positive gap along x.
  TBaseUnite &a = Place(10, 30), &b = Place(10, 0), &c = Place(10, 20);
  // Every line between units of different y is refused.
  struct YWallFacts final : IGroupingUnitFacts {
    float GetMaxSpeed(const TBaseUnite &) const override { return 1.0f; }
    std::int32_t GetGroupingKind(const TBaseUnite &) const override { return 0; }
    bool IsAircraft(const TBaseUnite &) const override { return false; }
    bool IsStraightLineClear(const TBaseUnite &, const Vector3 &from,
                             const Vector3 &to) const override {
      return from.y == to.y;
    }
    float GetDistanceCoherence(bool) const override { return 100.0f; }
  } facts;
  std::vector<TBaseUniteList> groups;
  SplitUnitsIntoGroups(ListOf({&a, &b, &c}), groups, nullptr, facts);
  std::multiset<TBaseUnite *> seen;
  for (const TBaseUniteList &group : groups) {
    for (std::uint32_t i = 0; i < group.GetCount(); ++i) {
      seen.insert(group.Get(i));
    }
  }
  EXPECT_EQ(seen, (std::multiset<TBaseUnite *>{&a, &b, &c}));
  EXPECT_EQ(groups.size(), 3u);
}

// A group that records the orders it is given.
class RecordingGroup final : public IOrderGroup {
public:
  RecordingGroup(const TBaseUniteList &members, std::int32_t key, std::vector<std::int32_t> &log)
      : Members(members), Key(key), Log(log) {}
  const TBaseUniteList &GetMembers() const override { return Members; }
  std::int32_t GetOrderingKey() const override { return Key; }
  void GiveGroupOrder(const TGroupOrderParams &params) override {
    Log.push_back(Key);
    Given.push_back(params);
    PathSegments.push_back(params.Path != nullptr ? params.Path->GetSegmentCount() : 0u);
  }
  TBaseUniteList Members;
  std::int32_t Key;
  std::vector<TGroupOrderParams> Given;
  std::vector<std::uint32_t> PathSegments;
  std::vector<std::int32_t> &Log;
};

// Clusters of mode 1 follow the tags the test gives the units; every other mode keeps the list
// whole. Paths carry as many segments as the call's number, so each group's path can be told.
class RecordingServices final : public IGroupOrderServices {
public:
  Vector3 Centroid(const TBaseUniteList &units) override {
    Vector3 sum{0, 0, 0};
    for (std::uint32_t i = 0; i < units.GetCount(); ++i) {
      const Vector3 p = units.Get(i)->GetPosition3D();
      sum = {sum.x + p.x, sum.y + p.y, sum.z + p.z};
    }
    const float n = float(units.GetCount());
    return {sum.x / n, sum.y / n, sum.z / n};
  }
  TBaseUniteList SelectUnitsWithTargetInReach(const TBaseUniteList &units, TBaseUnite *) override {
    TBaseUniteList selected;
    for (std::uint32_t i = 0; i < units.GetCount(); ++i) {
      if (InReach.Contains(units.Get(i))) {
        selected.Add(units.Get(i));
      }
    }
    return selected;
  }
  std::vector<TBaseUniteList> Cluster(const TBaseUniteList &units, std::int32_t mode) override {
    Modes.push_back(mode);
    if (mode != 1) {
      return {units};
    }
    std::map<std::int32_t, TBaseUniteList> byTag;
    for (std::uint32_t i = 0; i < units.GetCount(); ++i) {
      byTag[Tag[units.Get(i)]].Add(units.Get(i));
    }
    std::vector<TBaseUniteList> clusters;
    for (auto &entry : byTag) {
      clusters.push_back(entry.second);
    }
    return clusters;
  }
  void ComputeGroupPath(std::int32_t, const TBaseUniteList &, const Vector3 &, TBaseUnite *,
                        std::int32_t pathMode, TPath &path) override {
    PathModes.push_back(pathMode);
    AddSegments(path, 1);
  }
  void ComputeAttackApproachPath(TBaseUnite &unit, TBaseUnite *, std::int32_t,
                                 TPath &path) override {
    Approached.push_back(&unit);
    AddSegments(path, 2);
  }
  IOrderGroup *CreateGroup(const TBaseUniteList &members) override {
    Groups.push_back(std::make_unique<RecordingGroup>(members, Key[members.Get(0)], OrderLog));
    return Groups.back().get();
  }
  static void AddSegments(TPath &path, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
      TSegmentPath segment;
      path.AddSegmentRaw(segment);
    }
  }

  TBaseUniteList InReach;
  std::map<TBaseUnite *, std::int32_t> Tag;
  std::map<TBaseUnite *, std::int32_t> Key;
  std::vector<std::int32_t> Modes;
  std::vector<std::int32_t> PathModes;
  std::vector<TBaseUnite *> Approached;
  std::vector<std::unique_ptr<RecordingGroup>> Groups;
  // The keys of the groups in the order they took group orders.
  std::vector<std::int32_t> OrderLog;
};

TEST_F(GroupOrders, GroupsTakeTheirOrdersByOrderingKeyWithMoveAsFollowFormation) {
  TBaseUnite &a = PlaceOrderable(-10, 0), &b = PlaceOrderable(10, 0), &c = PlaceOrderable(0, 0);
  RecordingServices services;
  services.Tag = {{&a, 1}, {&b, 2}, {&c, 1}};
  services.Key = {{&a, 7}, {&b, 3}, {&c, 7}};
  GiveOrderToUnitList(services, TOrderType::Move, ListOf({&a, &b, &c}), {30, 40, 0}, nullptr,
                      TOrderParams(), 2, nullptr);
  EXPECT_EQ(services.Modes, (std::vector<std::int32_t>{0, 1}));
  ASSERT_EQ(services.Groups.size(), 2u);
  std::vector<std::int32_t> keysInOrderGiven;
  for (const auto &group : services.Groups) {
    ASSERT_EQ(group->Given.size(), 1u);
    const TGroupOrderParams &given = group->Given[0];
    EXPECT_EQ(given.OrderType, TOrderType::FollowFormation);
    EXPECT_EQ(given.OrderFlags, 2);
    EXPECT_EQ(given.GiveNow, 1);
    EXPECT_EQ(given.DirectPaths, 0);
    EXPECT_FLOAT_EQ(given.Facing[0], 0.6f);
    EXPECT_FLOAT_EQ(given.Facing[1], 0.8f);
    EXPECT_EQ(group->PathSegments[0], 1u) << "the cluster's common path";
  }
  // Groups were made in tag order (keys 7 then 3); the key orders their orders, not their making.
  EXPECT_EQ(services.Groups[0]->Members.GetCount(), 2u);
  EXPECT_EQ(services.OrderLog, (std::vector<std::int32_t>{3, 7}));
}

TEST_F(GroupOrders, UnitsAskingForTheirOwnOrdersEachTakeAMoveAndNoGroupOrderIsMade) {
  TBaseUnite &a = PlaceOrderable(0, 0), &b = PlaceOrderable(5, 0);
  TBaseUnite &still = PlaceOrderable(8, 0, false);
  a.SetStatusFlag(kOwnOrdersFlag);
  RecordingServices services;
  GiveOrderToUnitList(services, TOrderType::Move, ListOf({&a, &b, &still}), {100, 0, 0}, nullptr,
                      TOrderParams(), 2, nullptr);
  ASSERT_EQ(services.Groups.size(), 1u);
  EXPECT_TRUE(services.Groups[0]->Given.empty());
  for (TBaseUnite *unit : {&a, &b}) {
    ASSERT_EQ(MachineOf[unit]->Given, std::vector<std::int32_t>{TOrderType::Move});
    EXPECT_EQ(MachineOf[unit]->Order.Position, (Vector3{100, 0, 0}));
  }
  EXPECT_TRUE(MachineOf[&still]->Given.empty()) << "no movement handler, no order";
}

TEST_F(GroupOrders, FollowFormationGivenUnitByUnitBecomesMove) {
  TBaseUnite &a = PlaceOrderable(0, 0), &b = PlaceOrderable(5, 0);
  GiveOrderToEachUnit(ListOf({&a, &b}), TOrderType::FollowFormation, nullptr, {1, 2, 0}, 2,
                      TOrderParams(), true);
  EXPECT_EQ(MachineOf[&a]->Given, std::vector<std::int32_t>{TOrderType::Move});
  EXPECT_EQ(MachineOf[&b]->Given, std::vector<std::int32_t>{TOrderType::Move});
  GiveOrderToEachUnit(ListOf({&a}), TOrderType::Move, nullptr, {1, 2, 0}, 2, TOrderParams(), false);
  EXPECT_EQ(MachineOf[&a]->Given.size(), 1u) << "nothing is given unless asked now";
}

TEST_F(GroupOrders, AttackersAlreadyInReachFormOneUnitGroupsWithApproachPathsAndDirectPaths) {
  TBaseUnite &far = PlaceOrderable(0, 0), &near1 = PlaceOrderable(50, 0),
             &near2 = PlaceOrderable(60, 0);
  TBaseUnite &target = Place(70, 0);
  RecordingServices services;
  services.InReach.Add(&near1);
  services.InReach.Add(&near2);
  GiveOrderToUnitList(services, TOrderType::Attack, ListOf({&far, &near1, &near2}), {70, 0, 0},
                      &target, TOrderParams(), 2, nullptr);
  ASSERT_EQ(services.Groups.size(), 3u);
  EXPECT_EQ(services.Groups[0]->Members.front(), &far);
  EXPECT_EQ(services.Groups[0]->Given[0].DirectPaths, 0);
  EXPECT_EQ(services.Approached, (std::vector<TBaseUnite *>{&near1, &near2}));
  for (std::size_t i = 1; i < 3; ++i) {
    const RecordingGroup &group = *services.Groups[i];
    EXPECT_EQ(group.Members.GetCount(), 1u);
    ASSERT_EQ(group.Given.size(), 1u);
    EXPECT_EQ(group.Given[0].OrderType, TOrderType::Attack);
    EXPECT_EQ(group.Given[0].Target, &target);
    EXPECT_EQ(group.Given[0].DirectPaths, 1);
    EXPECT_EQ(group.PathSegments[0], 2u) << "the approach path";
  }
}

TEST_F(GroupOrders, PathModeFollowsRoadWeightsAndOptions) {
  TBaseUnite &a = Place(0, 0), &b = Place(1, 0);
  struct Case {
    float RoadB;
    std::uint8_t RoadGraphFirst, NoRoadPreference;
    std::int32_t Mode;
  };
  for (const Case &c : {Case{1.0f, 1, 0, 0}, Case{1.0f, 0, 0, 2}, Case{1.0f, 0, 1, 1},
                        Case{0.0f, 1, 0, 1}, Case{1.0f, 1, 1, 0}}) {
    Roads.Road[&b] = c.RoadB;
    TOrderParams options;
    options.Flags[0] = c.RoadGraphFirst;
    options.Flags[1] = c.NoRoadPreference;
    EXPECT_EQ(GroupPathMode(ListOf({&a, &b}), options), c.Mode)
        << c.RoadB << " " << int(c.RoadGraphFirst) << " " << int(c.NoRoadPreference);
  }
}

TEST_F(GroupOrders, KeepingTheListWholeMakesOneGroupPerClusterAndAnEmptyListNothing) {
  TBaseUnite &a = PlaceOrderable(0, 0), &b = PlaceOrderable(5, 0);
  RecordingServices services;
  services.Tag = {{&a, 1}, {&b, 2}};
  TOrderParams options;
  options.Flags[2] = 1;
  GiveOrderToUnitList(services, TOrderType::Move, ListOf({&a, &b}), {10, 0, 0}, nullptr, options, 2,
                      nullptr);
  EXPECT_EQ(services.Modes, std::vector<std::int32_t>{3});
  ASSERT_EQ(services.Groups.size(), 1u);
  EXPECT_EQ(services.Groups[0]->Members.GetCount(), 2u);
  GiveOrderToUnitList(services, TOrderType::Move, TBaseUniteList(), {10, 0, 0}, nullptr, options, 2,
                      nullptr);
  EXPECT_EQ(services.Groups.size(), 1u);
}

} // namespace
} // namespace Qelvane::IA
