#include "ia/groups/WorldGroupOrderServices.h"

#include "ia/groups/UnitGroupFormation.h"
#include "ia/groups/WorldGroupFormationServices.h"
#include "ia/groups/tests/GroupTestSupport.h"
#include "ia/groups/tests/MovingFormationConstants.h"
#include "ia/unit/OrderType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Qelvane::IA {
namespace {

// 50 m between two tanks of a line, four to a line.
constexpr float kWiringLateral = 1300.0f;

class WorldGroupOrders : public GroupTest::GroupWorld {
protected:
  TGroupActionPathComputer *ComputerOf(TGroup &group) {
    return dynamic_cast<TGroupActionPathComputer *>(group.GetPathAction());
  }
  TGroupOrderParams Params(std::int32_t orderType) {
    TGroupOrderParams params;
    params.OrderType = orderType;
    params.Destination = {30000.0f, 10000.0f, 0.0f};
    params.Path = &Route;
    return params;
  }
  void SetUp() override {
    GroupTest::GroupWorld::SetUp();
    Route.AddSegmentRaw(TSegmentPath({10000.0f, 10000.0f}, {30000.0f, 10000.0f}));
  }

  GroupTest::TMovingFormationConstants Constants{kWiringLateral, 4.0f * kWiringLateral,
                                                 kWiringLateral};
  TPath Route;
};

TEST_F(WorldGroupOrders, FormationOrdersLayMembersOnALineAndOthersGetNoOffsets) {
  struct TCase {
    std::int32_t OrderType;
    bool Offsets;
  };
  const TCase cases[] = {{TOrderType::FollowFormation, true}, {TOrderType::Capture, true},
                         {TOrderType::DoNothing, true},       {TOrderType::UnloadFromTransport, true},
                         {TOrderType::MoveAndAttack, true},   {TOrderType::Attack, false},
                         {TOrderType::Move, false}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.OrderType);
    evector<TBaseUnite *> units;
    units.push_back(&Place(10000.0f, 8000.0f));
    units.push_back(&Place(10000.0f, 10000.0f));
    units.push_back(&Place(10000.0f, 12000.0f));
    TGroup *group = new TGroup(Groups, units);
    TWorldGroupOrderServices services(Groups);
    GiveGroupOrder(*group, Params(c.OrderType), services);
    TGroupActionPathComputer *computer = ComputerOf(*group);
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(computer->GetOrderType(), c.OrderType);
    const TUnitOffsetTable &offsets = Paths.LastFormation().OffsetsA;
    if (!c.Offsets) {
      EXPECT_TRUE(offsets.IsEmpty());
      continue;
    }
    // One company of three on a line across the move: s/2 - s, then one spacing each; each
    // unit takes the place nearest its own (the move runs along +x, so a greater y is to the
    // left and the frame's y runs to the right).
    ASSERT_EQ(offsets.GetCount(), 3u);
    std::vector<float> ys;
    for (const TUnitOffsetTable::TEntry &entry : offsets.GetEntries()) {
      ys.push_back(entry.Offset.y);
      EXPECT_EQ(entry.Offset.x, 0.0f);
    }
    std::sort(ys.begin(), ys.end());
    EXPECT_EQ(ys, (std::vector<float>{-650.0f, 650.0f, 1950.0f}));
    EXPECT_EQ(offsets.Find(units[0])->y, 1950.0f);
    EXPECT_EQ(offsets.Find(units[2])->y, -650.0f);
  }
}

TEST_F(WorldGroupOrders, UnitPositionsBecomeTheSecondTableAndASecondOrderChangesNothing) {
  TBaseUnite &a = Place(10000.0f, 9000.0f);
  TBaseUnite &b = Place(10000.0f, 11000.0f);
  TGroup *group = new TGroup(Groups, evector<TBaseUnite *>{&a, &b});
  const TUnitPositions positions = {{&b, {1.0f, 2.0f, 3.0f}}};
  TGroupOrderParams params = Params(TOrderType::FollowFormation);
  params.UnitPositions = &positions;
  params.Facing[0] = 0.0f;
  params.Facing[1] = 1.0f;
  TWorldGroupOrderServices services(Groups);
  GiveGroupOrder(*group, params, services);
  TGroupActionPathComputer *first = ComputerOf(*group);
  ASSERT_NE(first, nullptr);
  const TUnitOffsetTable &places = Paths.LastFormation().OffsetsB;
  ASSERT_EQ(places.GetCount(), 1u);
  EXPECT_EQ(places.Find(&b)->z, 3.0f);
  EXPECT_EQ(first->GetFacing().y, 1.0f);
  const std::size_t built = Paths.Formations.size();
  GiveGroupOrder(*group, Params(TOrderType::Attack), services);
  EXPECT_EQ(ComputerOf(*group), first);
  EXPECT_EQ(Paths.Formations.size(), built);
}

TEST_F(WorldGroupOrders, AListOrderMakesOneWorldGroupThatTakesItsUnitsFromTheirOldGroups) {
  TBaseUnite &a = Place(10000.0f, 9000.0f);
  TBaseUnite &b = Place(12000.0f, 11000.0f);
  TBaseUnite &c = Place(14000.0f, 10000.0f);
  TGroup *old = new TGroup(Groups, evector<TBaseUnite *>{&a, &b});
  TBaseUniteList list;
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  {
    TWorldGroupOrderServices services(Groups);
    GiveOrderToUnitList(services, TOrderType::Move, list, {30000.0f, 10000.0f, 0.0f}, nullptr,
                        TOrderParams(), 0, nullptr);
  }
  TGroup *group = c.GetGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_NE(group, old);
  // Left without members, a group without path action stays in the list.
  EXPECT_TRUE(Groups.Contains(old));
  EXPECT_TRUE(old->GetMembers().empty());
  EXPECT_EQ(Groups.GetCount(), 2u);
  EXPECT_EQ(a.GetGroup(), group);
  EXPECT_EQ(b.GetGroup(), group);
  ASSERT_EQ(Paths.Queries.size(), 1u);
  EXPECT_EQ(Paths.Queries[0].Point.x, 30000.0f);
  TGroupActionPathComputer *computer = ComputerOf(*group);
  ASSERT_NE(computer, nullptr);
  EXPECT_EQ(computer->GetOrderType(), TOrderType::FollowFormation);
  // Facing: from the units' centre (12000, 10000) towards the destination.
  EXPECT_EQ(computer->GetFacing().x, 1.0f);
  EXPECT_EQ(computer->GetFacing().y, 0.0f);
}

// The settlement plan behind a group path, on open ground without a map.
class UnitGroupFormationPlan : public GroupTest::GroupWorld {
protected:
  void SetUp() override {
    GroupTest::GroupWorld::SetUp();
    TGroupPathNeighbours::Install(nullptr);
    Route.AddSegmentRaw(TSegmentPath({10000.0f, 10000.0f}, {30000.0f, 10000.0f}));
  }
  GroupTest::TMovingFormationConstants Constants{kWiringLateral, 4.0f * kWiringLateral,
                                                 kWiringLateral};
  TPath Route;
};

TEST_F(UnitGroupFormationPlan, GivenSlotsAreKeptDestinationsPlacedAndRoutesEndOnThem) {
  TBaseUnite &a = Place(10000.0f, 9000.0f);
  TBaseUnite &b = Place(10000.0f, 11000.0f);
  TBaseUnite &c = Place(9000.0f, 10000.0f);
  const evector<TBaseUnite *> members{&a, &b, &c};
  TUnitOffsetTable slots;
  slots.Set(&c, {0.0f, 1300.0f, 0.0f});
  slots.Set(&a, {0.0f, -1300.0f, 0.0f});
  slots.Set(&b, {0.0f, 0.0f, 0.0f});
  const TUnitOffsetTable none;
  TGroupFormationSetup setup;
  setup.Members = &members;
  setup.OffsetsA = &slots;
  setup.OffsetsB = &none;
  setup.Path = &Route;
  setup.Destination = {30000.0f, 10000.0f, 0.0f};
  std::unique_ptr<IGroupFormation> formation = TGroupPathNeighbours::Get().MakeFormation(setup);
  formation->StartForUnits();
  // The given slots in the members' order, rows measured from the foremost (least y) one.
  const TUnitOffsetTable &kept = formation->GetOffsetsA();
  ASSERT_EQ(kept.GetCount(), 3u);
  EXPECT_EQ(kept.GetEntries()[0].Member, &a);
  EXPECT_EQ(kept.Find(&a)->y, 0.0f);
  EXPECT_EQ(kept.Find(&c)->y, 2600.0f);
  // Three places one lateral spacing apart on a line across the arrival at the destination.
  const TUnitOffsetTable &places = formation->GetOffsetsB();
  ASSERT_EQ(places.GetCount(), 3u);
  std::vector<float> ys;
  for (const TUnitOffsetTable::TEntry &entry : places.GetEntries()) {
    EXPECT_NEAR(entry.Offset.x, 30000.0f, 1.0f);
    ys.push_back(entry.Offset.y);
  }
  std::sort(ys.begin(), ys.end());
  EXPECT_NEAR(ys[0], 8700.0f, 1.0f);
  EXPECT_NEAR(ys[1], 10000.0f, 1.0f);
  EXPECT_NEAR(ys[2], 11300.0f, 1.0f);
  for (TBaseUnite *member : members) {
    TPath path;
    formation->ComputeUnitPath(*member, 0.0f, nullptr, path, true, true);
    ASSERT_FALSE(path.IsEmpty());
    const Vector2 end = path.GetSegment(path.GetSegmentCount() - 1).End;
    const Vector3 *place = places.Find(member);
    EXPECT_NEAR(end.x, place->x, 1.0f);
    EXPECT_NEAR(end.y, place->y, 1.0f);
  }
  EXPECT_TRUE(formation->RemoveUnit(&b));
  EXPECT_EQ(formation->GetOffsetsA().Find(&b), nullptr);
  EXPECT_EQ(formation->GetOffsetsB().Find(&b), nullptr);
  EXPECT_FALSE(formation->RemoveUnit(&b));
}

TEST_F(UnitGroupFormationPlan, WithoutAMapTheGroupRouteRunsStraightFromTheMembersCentre) {
  TBaseUnite &a = Place(10000.0f, 9000.0f);
  TBaseUnite &b = Place(12000.0f, 11000.0f);
  TPath path;
  TGroupPathNeighbours::Get().ComputeGroupPath(TOrderType::FollowFormation,
                                               evector<TBaseUnite *>{&a, &b}, {30000.0f, 0.0f},
                                               nullptr, TGroupActionPathBase::kPathModeNavGraph,
                                               path);
  ASSERT_EQ(path.GetSegmentCount(), 1u);
  EXPECT_EQ(path.GetSegment(0).Start.x, 11000.0f);
  EXPECT_EQ(path.GetSegment(0).Start.y, 10000.0f);
  EXPECT_EQ(path.GetSegment(0).End.x, 30000.0f);
  TPath none;
  TGroupPathNeighbours::Get().ComputeGroupPath(TOrderType::FollowFormation, {}, {1.0f, 1.0f},
                                               nullptr, TGroupActionPathBase::kPathModeNavGraph,
                                               none);
  EXPECT_TRUE(none.IsEmpty());
}

TEST_F(UnitGroupFormationPlan, TheWorldsTeardownLetsTheMembersOfItsGroupsGo) {
  TBaseUnite &a = Place(10000.0f, 9000.0f);
  new TGroup(World->GetGroupList(), evector<TBaseUnite *>{&a});
  ASSERT_NE(a.GetGroup(), nullptr);
  World.reset();
  EXPECT_EQ(a.GetGroup(), nullptr);
  EXPECT_FALSE(Listens(a, nullptr));
}

} // namespace
} // namespace Qelvane::IA
