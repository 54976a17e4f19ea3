#include "ia/settlement/GroupFormation.h"

#include "ia/movement/FormationEnvelop.h"
#include "ia/movement/Path.h"
#include "ia/unit/BaseUnite.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace Qelvane::IA {
namespace {

constexpr float kPlacementTolerance = 1e-3f;

// Open ground: traces reach their target, path requests give one straight segment.
class OpenGroundEnvelopServices : public IFormationEnvelopServices {
public:
  Vector2 TraceStraightLine(std::int32_t, const Vector2 &, const Vector2 &to) const override {
    return to;
  }
  bool RequestPath(const Vector2 &from, const Vector2 &to, const TMouvementHandlerData *,
                   std::int32_t, std::uint8_t, TPath &out) const override {
    out.Clear();
    out.AddSegmentRaw(TSegmentPath(from, to));
    return true;
  }
  Vector2 GetMapMin() const override { return {0.0f, 0.0f}; }
  Vector2 GetMapMax() const override { return {1000000.0f, 1000000.0f}; }
};

// The strategic AI's placements as the test sets them; counts what the plan asks.
class FakeFormationServices : public IGroupFormationServices {
public:
  TMapRectangle GetMapRectangle() const override { return {{0, 0}, {1000000, 1000000}}; }
  void PlaceSlots(evector<TGroupFormationRecord> &records, const Vector2 &first,
                  const Vector2 &last, bool production) const override {
    ++SlotPlacements;
    SeenFirst = first;
    SeenLast = last;
    SeenProduction = production;
    for (std::uint32_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].D, 1.0f);
      EXPECT_EQ(records[i].Value, 5);
      records[i].A = 100.0f * float(i);
      records[i].B = i < SlotYs.size() ? SlotYs[i] : 0.0f;
    }
  }
  std::int32_t GetSortKey(const void *, bool) const override { return 7; }
  void PlaceDestinations(evector<TGroupFormationRecord> &records, const Vector3 &destination,
                         bool, bool, bool) const override {
    ++DestinationPlacements;
    for (std::uint32_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].SortKey, 7);
      records[i].A = destination.x + 10.0f * float(i);
      records[i].B = destination.y;
      records[i].C = -5.0f;
      records[i].D = 3.0f;
    }
  }
  std::int32_t GetEnvelopeMovementKind(const evector<const void *> &, bool) const override {
    return 0;
  }
  const IFormationEnvelopServices &GetEnvelopeServices() const override { return Envelop; }
  const TMouvementHandlerData *GetMemberData(const void *, bool) const override {
    ++MemberReads;
    return nullptr;
  }
  Vector2 GetMemberPosition(const void *member, bool) const override {
    ++MemberReads;
    const auto found = Positions.find(member);
    return found != Positions.end() ? found->second : Vector2{5000.0f, 5000.0f};
  }
  Vector3 GetLeaderAimPoint(const TBaseUnite &, bool) const override {
    return {9000.0f, 9000.0f, 0.0f};
  }
  void AddLeaderLeg(TPath &path, const TMapRectangle &, const Vector3 &aim, float lead,
                    const void *, const TBaseUnite &) const override {
    ++LeaderLegs;
    SeenLead = lead;
    path.AddSegment(TSegmentPath(path.IsEmpty() ? Vector2{0, 0} : path.GetSegment(0).Start,
                                 {aim.x, aim.y}));
  }

  OpenGroundEnvelopServices Envelop;
  std::vector<float> SlotYs;
  std::map<const void *, Vector2> Positions;
  mutable int SlotPlacements = 0;
  mutable int DestinationPlacements = 0;
  mutable int MemberReads = 0;
  mutable int LeaderLegs = 0;
  mutable float SeenLead = 0.0f;
  mutable Vector2 SeenFirst{};
  mutable Vector2 SeenLast{};
  mutable bool SeenProduction = false;
};

class GroupFormationTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const void *&member : Members) {
      member = &Storage[&member - Members];
    }
    GroupPath.AddSegmentRaw(TSegmentPath({1000.0f, 1000.0f}, {1000.0f, 30000.0f}));
    GroupPath.AddSegmentRaw(TSegmentPath({1000.0f, 30000.0f}, {20000.0f, 30000.0f}));
  }
  void Start(TGroupFormation &plan, const TUnitOffsetTable &slots,
             const TUnitOffsetTable &destinations, const TPath *path, bool followOnly = false) {
    plan.Construct(Members, 4, slots, destinations, path, {20000.0f, 30000.0f, 0.0f}, followOnly,
                   true, false, true, Services);
    plan.ComputeForUnits();
  }

  int Storage[4] = {};
  const void *Members[4] = {};
  TPath GroupPath;
  FakeFormationServices Services;
};

TEST_F(GroupFormationTest, PrecomputedTablesAreKeptClamped) {
  TUnitOffsetTable slots;
  slots.Set(Members[0], {-5.0f, 20.0f, 7.0f});
  slots.Set(Members[1], {3.0f, 2000000.0f, 0.0f});
  TUnitOffsetTable destinations;
  destinations.Set(Members[2], {4000.0f, -1.0f, 2.0f});
  TGroupFormation plan;
  plan.Construct(Members, 4, slots, destinations, &GroupPath, {0, 0, 0}, false, true, false, true,
                 Services);
  const Vector3 kept = plan.GetSlots().GetValueOrDefault(Members[0], {});
  EXPECT_EQ(kept.x, 0.0f);
  EXPECT_EQ(kept.y, 20.0f);
  EXPECT_EQ(kept.z, 7.0f);
  EXPECT_EQ(plan.GetSlots().GetValueOrDefault(Members[1], {}).y, 1000000.0f);
  ASSERT_NE(plan.GetSlots().Find(Members[3]), nullptr) << "a member missing from the table";
  EXPECT_EQ(plan.GetSlots().GetValueOrDefault(Members[3], {1, 1, 1}).x, 0.0f);
  EXPECT_EQ(plan.GetDestinations().GetValueOrDefault(Members[2], {}).y, 0.0f);
  EXPECT_EQ(plan.GetDestinations().GetCount(), 4u);
  plan.ComputeForUnits();
  EXPECT_EQ(Services.SlotPlacements, 0);
  EXPECT_EQ(Services.DestinationPlacements, 0);
  ASSERT_NE(plan.GetEnvelope(), nullptr);
}

TEST_F(GroupFormationTest, RowsInFirstReachOrderAndTheDepth) {
  struct TCase {
    const char *Name;
    std::vector<float> SlotYs;
    std::vector<float> Rows;
    float Depth;
  };
  const TCase cases[] = {
      {"one row", {50, 50, 50, 50}, {0}, 13000.0f},
      {"rows as first reached", {30, 10, 30, 20}, {20, 0, 10}, 13020.0f},
      {"a tiny difference is a row", {1.0f, 1.5f, 1.0f, 1.0f}, {0, 0.5f}, 13000.5f},
  };
  for (const TCase &c : cases) {
    Services.SlotYs = c.SlotYs;
    TGroupFormation plan;
    Start(plan, {}, {}, &GroupPath);
    ASSERT_EQ(plan.GetRowOffsets().size(), c.Rows.size()) << c.Name;
    for (std::uint32_t i = 0; i < c.Rows.size(); ++i) {
      EXPECT_EQ(plan.GetRowOffsets()[i], c.Rows[i]) << c.Name;
    }
    EXPECT_EQ(plan.GetDepth(), c.Depth) << c.Name;
    EXPECT_EQ(plan.GetEnvelope()->GetWidth(), c.Depth) << c.Name;
  }
  EXPECT_FALSE(Services.SeenProduction);
  EXPECT_EQ(Services.SeenFirst, (Vector2{1000.0f, 1000.0f}));
  EXPECT_EQ(Services.SeenLast, (Vector2{20000.0f, 30000.0f}));
}

// A formation rebuilt on load from a saved one's tables, after members left it (the front row
// among them, the last member moved into the leaver's place), holds the same tables in the same
// order: the save of the rebuilt formation is the save of the original.
TEST_F(GroupFormationTest, RebuiltFromItsTablesAfterTheFrontRowLeftItKeepsThemAsTheyWere) {
  Services.SlotYs = {0.0f, 650.0f, 1950.0f, 1300.0f};
  TGroupFormation original;
  Start(original, {}, {}, &GroupPath);
  ASSERT_TRUE(original.RemoveUnit(Members[0]));
  const std::vector<const void *> left(original.GetMembers().begin(),
                                       original.GetMembers().end());
  ASSERT_EQ(left, (std::vector<const void *>{Members[3], Members[1], Members[2]}));

  TGroupFormation rebuilt;
  rebuilt.Construct(left.data(), std::uint32_t(left.size()), original.GetSlots(),
                    original.GetDestinations(), &GroupPath, {20000.0f, 30000.0f, 0.0f}, false,
                    true, false, true, Services, true);
  rebuilt.ComputeForUnits();
  struct TExpected {
    const void *Member;
    Vector3 Slot;
    Vector3 Place;
  };
  // Entries in first-entered order, slots as placed (x 100 i, y as given), places 10 i apart.
  const TExpected expected[] = {
      {Members[1], {100.0f, 650.0f, 0.0f}, {20010.0f, 30000.0f, 0.0f}},
      {Members[2], {200.0f, 1950.0f, 0.0f}, {20020.0f, 30000.0f, 0.0f}},
      {Members[3], {300.0f, 1300.0f, 0.0f}, {20030.0f, 30000.0f, 0.0f}},
  };
  const auto &slots = rebuilt.GetSlots().GetEntries();
  const auto &places = rebuilt.GetDestinations().GetEntries();
  ASSERT_EQ(slots.size(), 3u);
  ASSERT_EQ(places.size(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(slots[i].Member, expected[i].Member) << i;
    EXPECT_EQ(slots[i].Offset, expected[i].Slot) << i;
    EXPECT_EQ(places[i].Member, expected[i].Member) << i;
    EXPECT_EQ(places[i].Offset, expected[i].Place) << i;
  }
  // The lanes are the members' slots, in member order; the depth still counts from the front.
  EXPECT_EQ(std::vector<float>(rebuilt.GetRowOffsets().begin(), rebuilt.GetRowOffsets().end()),
            (std::vector<float>{1300.0f, 650.0f, 1950.0f}));
  EXPECT_EQ(rebuilt.GetDepth(), 1950.0f + 13000.0f);
  EXPECT_EQ(Services.SlotPlacements, 1);

  // Tables handed over by an order are measured from their own front row, in member order.
  TGroupFormation ordered;
  ordered.Construct(left.data(), std::uint32_t(left.size()), original.GetSlots(), {}, &GroupPath,
                    {20000.0f, 30000.0f, 0.0f}, false, true, false, true, Services);
  ordered.ComputeForUnits();
  EXPECT_EQ(ordered.GetSlots().GetEntries()[0].Member, Members[3]);
  EXPECT_EQ(ordered.GetSlots().GetValueOrDefault(Members[1], {}).y, 0.0f);
  EXPECT_EQ(ordered.GetSlots().GetValueOrDefault(Members[2], {}).y, 1300.0f);
  EXPECT_EQ(ordered.GetDepth(), 1300.0f + 13000.0f);
}

TEST_F(GroupFormationTest, DestinationsAndSecondPoints) {
  TGroupFormation plan;
  Start(plan, {}, {}, &GroupPath);
  EXPECT_EQ(Services.DestinationPlacements, 1);
  ASSERT_EQ(plan.GetDestinations().GetCount(), 4u);
  EXPECT_EQ(plan.GetDestinations().GetValueOrDefault(Members[2], {}).x, 20020.0f);
  const Vector3 second = plan.GetSecondDestinations().GetValueOrDefault(Members[2], {});
  EXPECT_EQ(second.x, 0.0f) << "clamped into the map";
  EXPECT_EQ(second.y, 3.0f);

  EXPECT_TRUE(plan.RemoveUnit(Members[1]));
  EXPECT_FALSE(plan.RemoveUnit(Members[1]));
  ASSERT_EQ(plan.GetMembers().size(), 3u);
  EXPECT_EQ(plan.GetMembers()[1], Members[3]) << "the last member takes the place";
  EXPECT_EQ(plan.GetSlots().Find(Members[1]), nullptr);
  EXPECT_EQ(plan.GetDestinations().Find(Members[1]), nullptr);
  EXPECT_EQ(plan.GetSecondDestinations().Find(Members[1]), nullptr);
}

TEST_F(GroupFormationTest, FollowingThePathOnlyCopiesIt) {
  TGroupFormation plan;
  Start(plan, {}, {}, &GroupPath, true);
  const int readsBefore = Services.MemberReads;
  TPath path;
  path.AddSegmentRaw(TSegmentPath({1, 1}, {2, 2}));
  plan.ApplyToProductionItem(Members[0], 5.0f, nullptr, path, true, true);
  ASSERT_EQ(path.GetSegmentCount(), GroupPath.GetSegmentCount());
  for (std::uint32_t i = 0; i < path.GetSegmentCount(); ++i) {
    EXPECT_EQ(path.GetSegment(i), GroupPath.GetSegment(i));
  }
  EXPECT_EQ(Services.MemberReads, readsBefore) << "no member consulted";
}

TEST_F(GroupFormationTest, MembersFollowTheirLaneAndTheLeader) {
  Services.SlotYs = {0, 0, 4000, 4000};
  TGroupFormation plan;
  Start(plan, {}, {}, &GroupPath);
  Services.Positions[Members[2]] = {1000.0f, 900.0f};
  TPath lane;
  plan.ApplyToProductionItem(Members[2], 0.0f, nullptr, lane, true, true);
  ASSERT_FALSE(lane.IsEmpty());
  EXPECT_EQ(lane.GetEnvelope(), plan.GetEnvelope());
  EXPECT_EQ(lane.GetLaneOffset(), 4000.0f);
  const Vector2 end = lane.GetSegment(lane.GetSegmentCount() - 1).End;
  EXPECT_NEAR(end.x, 20020.0f, kPlacementTolerance) << "the member's own destination";
  EXPECT_NEAR(end.y, 30000.0f, kPlacementTolerance);
  EXPECT_EQ(Services.LeaderLegs, 0);

  auto leader = std::make_unique<TBaseUnite>(false);
  TPath led;
  plan.ComputeUnitPath(leader.get(), 2.5f, leader.get(), led, true, true);
  EXPECT_EQ(Services.LeaderLegs, 1);
  EXPECT_EQ(Services.SeenLead, 2.5f);
  TPath ahead;
  plan.ComputeUnitPath(leader.get(), -1.0f, leader.get(), ahead, true, false);
  EXPECT_EQ(Services.LeaderLegs, 1) << "a negative lead has no leader leg";
}

TEST_F(GroupFormationTest, AnEmptyGroupPathUsesTheDestination) {
  TPath empty;
  TGroupFormation plan;
  Start(plan, {}, {}, &empty);
  EXPECT_EQ(Services.SeenFirst, (Vector2{20000.0f, 30000.0f}));
  EXPECT_EQ(Services.SeenLast, (Vector2{20000.0f, 30000.0f}));
  ASSERT_NE(plan.GetEnvelope(), nullptr);
  TPath path;
  plan.ApplyToProductionItem(Members[0], -1.0f, nullptr, path, true, true);
  TGroupFormation production;
  production.Construct(Members, 2, {}, {}, nullptr, {10.0f, 20.0f, 0.0f}, false, false, false,
                       true, Services);
  production.ComputeForProduction();
  EXPECT_TRUE(Services.SeenProduction);
  EXPECT_EQ(Services.SeenFirst, (Vector2{10.0f, 20.0f}));
  production.Clear();
  EXPECT_EQ(production.GetEnvelope(), nullptr);
  EXPECT_TRUE(production.GetMembers().empty());
}

} // namespace
} // namespace Qelvane::IA
