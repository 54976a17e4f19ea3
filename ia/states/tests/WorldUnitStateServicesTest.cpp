// The battle's unit state services hand a unit entering its follow-the-group state to its group:
// the unit asks for its route from where it stands and reports ready under the state's request
// identifier, and once every member has reported the group's path computer starts each
// member's formation move under that same identifier, whose end the state waits for.
#include "ia/groups/tests/GroupTestSupport.h"
#include "ia/states/WorldUnitStateServices.h"
#include "ia/unit/OrderType.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Qelvane::IA::GroupTest {
namespace {

class WorldUnitStateServicesGroups : public GroupWorld {
protected:
  TGroup &Ordered(std::vector<TBaseUnite *> units) {
    evector<TBaseUnite *> members;
    for (TBaseUnite *unit : units) {
      members.push_back(unit);
    }
    auto *group = new TGroup(Groups, members);
    const std::uint8_t options[2] = {0, 0};
    TPath path;
    path.AddSegmentRaw(TSegmentPath({0.0f, 0.0f}, {5000.0f, 0.0f}));
    group->SetPathAction(std::make_unique<TGroupActionPathComputer>(
        TOrderType::FollowFormation, Vector3{5000, 0, 0}, group->GetMembers(), TGroupOffsetTable(),
        TGroupOffsetTable(), path, nullptr, options, false, Vector2{1, 0}));
    return *group;
  }
  TWorldUnitStateServices Services;
};

TEST_F(WorldUnitStateServicesGroups, MembersReportReadyAndTheLastStartsEveryFormationMove) {
  TBaseUnite &a = Place(0, 0);
  TBaseUnite &b = Place(0, 300);
  Ordered({&a, &b});
  EXPECT_TRUE(Services.IsInGroup(a));

  a.SetGroupFollowAdvance(2500.0f);
  Services.RegisterFormationMove(a, 41);
  EXPECT_TRUE(a.GetGroupFollowFlag()) << "asks for a route until the group hands it one";
  EXPECT_EQ(a.GetGroupFollowAdvance(), 0.0f) << "from where it stands";
  EXPECT_TRUE(Paths.Started.empty()) << "the group waits for every member";

  Services.RegisterFormationMove(b, 42);
  ASSERT_EQ(Paths.Started.size(), 2u);
  EXPECT_EQ(Paths.Started[0].Unit, &a);
  EXPECT_EQ(Paths.Started[0].Serial, 41);
  EXPECT_EQ(Paths.Started[1].Unit, &b);
  EXPECT_EQ(Paths.Started[1].Serial, 42);
  EXPECT_FALSE(a.GetGroupFollowFlag());
  EXPECT_FALSE(b.GetGroupFollowFlag());
}

TEST_F(WorldUnitStateServicesGroups, AMemberLeavingIsNoLongerWaitedForAndTheLastEndsTheGroup) {
  TBaseUnite &a = Place(0, 0);
  TBaseUnite &b = Place(0, 300);
  TGroup &group = Ordered({&a, &b});
  Services.LeaveGroup(b);
  EXPECT_FALSE(Services.IsInGroup(b));
  ASSERT_EQ(group.GetMembers().size(), 1u);
  Services.RegisterFormationMove(a, 41);
  ASSERT_EQ(Paths.Started.size(), 1u) << "the group no longer waits for the unit that left";
  EXPECT_EQ(Paths.Started[0].Unit, &a);
  Services.LeaveGroup(a);
  EXPECT_EQ(Groups.GetCount(), 0u);
}

TEST_F(WorldUnitStateServicesGroups, AUnitWithoutGroupIsLeftAlone) {
  TBaseUnite &alone = Place(0, 0);
  EXPECT_FALSE(Services.IsInGroup(alone));
  Services.LeaveGroup(alone);
  Services.RegisterFormationMove(alone, 7);
  EXPECT_FALSE(alone.GetGroupFollowFlag());
  EXPECT_TRUE(Paths.Started.empty());
}

} // namespace
} // namespace Qelvane::IA::GroupTest
