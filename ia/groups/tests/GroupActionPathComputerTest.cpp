#include "ia/groups/tests/GroupTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA::GroupTest {
namespace {

class GroupPathComputer : public GroupWorld {
protected:
  std::unique_ptr<TGroupActionPathComputer>
  Make(std::int32_t orderType, const std::vector<TBaseUnite *> &members, TBaseUnite *leader = nullptr,
       std::array<std::uint8_t, 2> options = {0, 0}, Vector3 destination = {100.0f, 200.0f, 0.0f}) {
    evector<TBaseUnite *> list;
    for (TBaseUnite *unit : members) {
      list.push_back(unit);
    }
    TPath route;
    route.AddSegmentRaw(TSegmentPath({0.0f, 0.0f}, {100.0f, 200.0f}));
    return std::make_unique<TGroupActionPathComputer>(orderType, destination, list, OffsetsA,
                                                      OffsetsB, route, leader, options.data(),
                                                      DirectPaths, Vector2{0.0f, 1.0f});
  }
  static void Follow(TBaseUnite &unit, float advance = 0.0f) {
    unit.SetGroupFollowFlag(true);
    unit.SetGroupFollowAdvance(advance);
  }
  // Every member follows and reports ready, serials 1, 2, ...
  static void AllReady(TGroupActionPathComputer &computer, const std::vector<TBaseUnite *> &units) {
    std::int32_t serial = 1;
    for (TBaseUnite *unit : units) {
      Follow(*unit);
      computer.AddReadyUnit(unit, serial++);
    }
  }
  void RunTo(std::int32_t tick) {
    World->SetTimeDeterministe(tick);
    World->GetDeterministicTable().RunUntil(tick);
  }
  std::vector<TBaseUnite *> StartedUnits() const {
    std::vector<TBaseUnite *> units;
    for (const StartedTarget &target : Paths.Started) {
      units.push_back(target.Unit);
    }
    return units;
  }

  TUnitOffsetTable OffsetsA;
  TUnitOffsetTable OffsetsB;
  bool DirectPaths = false;
};

TEST_F(GroupPathComputer, ThePathModeFollowsRoadWeightsAndOptions) {
  struct Case {
    const char *name;
    bool allOnRoads;
    std::array<std::uint8_t, 2> options;
    std::int32_t mode;
  };
  for (const Case &c : {Case{"road graph first", true, {1, 0}, 0},
                        Case{"roads preferred", true, {0, 0}, 2},
                        Case{"road preference off", true, {0, 1}, 1},
                        Case{"a member gains nothing on roads", false, {1, 0}, 1}}) {
    SCOPED_TRACE(c.name);
    TBaseUnite &a = Place(0, 0);
    TBaseUnite &b = Place(0, 0);
    Paths.RoadUnits = {&a};
    if (c.allOnRoads) {
      Paths.RoadUnits.insert(&b);
    }
    EXPECT_EQ(Make(TOrderType::Move, {&a, &b}, nullptr, c.options)->GetPathMode(), c.mode);
  }
}

TEST_F(GroupPathComputer, ConstructionStartsAFormationTowardsTheClampedDestinationOrTheLeader) {
  TBaseUnite &a = Place(0, 0);
  DirectPaths = true;
  auto plain = Make(TOrderType::Move, {&a}, nullptr, {0, 0}, {-50.0f, 1.0e9f, 7.0f});
  const Vector2 high = World->GetMapInfo().GetBoundsMax();
  const Vector2 low = World->GetMapInfo().GetBoundsMin();
  BuiltFormation &built = Paths.LastFormation();
  EXPECT_EQ(built.Members, (std::vector<TBaseUnite *>{&a}));
  EXPECT_EQ(built.Destination, (Vector3{low.x, high.y, 7.0f}));
  EXPECT_EQ(plain->GetDestination(), built.Destination);
  EXPECT_TRUE(built.DirectPaths);
  EXPECT_FALSE(built.SlotsAsGiven) << "an order's slots are measured again";
  EXPECT_EQ(std::vector<int>(built.Flags, built.Flags + 3), (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(built.PathSegments, 1u);
  EXPECT_TRUE(built.Started);
  EXPECT_FALSE(plain->IsFollowingLeader());
  EXPECT_EQ(plain->GetMonitorTask(), nullptr);
  EXPECT_TRUE(plain->ArePathsDistributed());

  TBaseUnite &moving = Place(30, 40);
  auto following = Make(TOrderType::FollowUnit, {&a}, &moving);
  EXPECT_EQ(Paths.LastFormation().Destination, (Vector3{30.0f, 40.0f, 0.0f}));
  EXPECT_TRUE(following->IsFollowingLeader());
  ASSERT_NE(following->GetMonitorTask(), nullptr);
  EXPECT_FALSE(following->GetMonitorTask()->IsScheduled()) << "first scheduled once all are ready";
  EXPECT_TRUE(following->IsMonitorScheduled());

  TBaseUnite &still = Place(30, 40, -1);
  auto standing = Make(TOrderType::FollowUnit, {&a}, &still);
  EXPECT_EQ(standing->GetMonitorTask(), nullptr) << "a leader without movement handler";
  EXPECT_FALSE(standing->IsMonitorScheduled());
}

TEST_F(GroupPathComputer, ARepeatedReadyReportOnlyUpdatesItsSerial) {
  TBaseUnite &a = Place(1, 2);
  TBaseUnite &b = Place(3, 4);
  TBaseUnite &leader = Place(50, 50);
  auto computer = Make(TOrderType::FollowUnit, {&a, &b}, &leader);
  Follow(a);
  Follow(b);
  World->SetTimeDeterministe(100);
  computer->AddReadyUnit(&a, 5);
  computer->AddReadyUnit(&a, 6);
  EXPECT_TRUE(Paths.Started.empty());
  EXPECT_EQ(computer->GetReadyUnits().size(), 1u);
  computer->AddReadyUnit(&b, 9);
  ASSERT_EQ(StartedUnits(), (std::vector<TBaseUnite *>{&a, &b}));
  EXPECT_EQ(Paths.Started[0].Serial, 6);
  EXPECT_EQ(Paths.Started[1].Serial, 9);
  EXPECT_EQ(Paths.Started[0].Facing, (Vector2{0.0f, 1.0f}));
  EXPECT_FALSE(a.GetGroupFollowFlag());
  EXPECT_EQ(computer->FindReadySerial(&a), nullptr) << "serials are emptied after distribution";
  EXPECT_EQ(computer->GetMonitorTask()->GetDue(), 110);

  computer->AddReadyUnit(&a, 12);
  EXPECT_EQ(Paths.Started.size(), 2u) << "already ready: no second distribution";
}

TEST_F(GroupPathComputer, OnlyFlaggedUnitsWithAPathFollowingHandlerGetARoute) {
  TBaseUnite &flagged = Place(0, 0);
  TBaseUnite &unflagged = Place(0, 0);
  TBaseUnite &helicopter = Place(0, 0, IUnitMovementHandler::kHelicopter);
  TBaseUnite &other = Place(0, 0, 7);
  auto computer = Make(TOrderType::FollowFormation, {&flagged, &unflagged, &helicopter, &other});
  Follow(flagged);
  Follow(helicopter);
  Follow(other);
  computer->Distribute(computer->GetMembers());
  EXPECT_EQ(StartedUnits(), (std::vector<TBaseUnite *>{&flagged, &helicopter}));
  EXPECT_FALSE(other.GetGroupFollowFlag()) << "the flag is cleared before the handler test";
}

TEST_F(GroupPathComputer, TheAdvanceKeepsAMarginOf3000) {
  const std::pair<float, float> cases[] = {{2500.0f, 0.0f}, {4000.0f, 1000.0f}, {-10.0f, -10.0f},
                                           {0.0f, 0.0f}};
  for (const auto &[advance, expected] : cases) {
    SCOPED_TRACE(advance);
    TBaseUnite &a = Place(0, 0);
    auto computer = Make(TOrderType::FollowFormation, {&a});
    Follow(a, advance);
    computer->Distribute(computer->GetMembers());
    ASSERT_EQ(Paths.LastFormation().UnitPathCalls.size(), 1u);
    EXPECT_EQ(Paths.LastFormation().UnitPathCalls[0].second, expected);
  }
}

TEST_F(GroupPathComputer, AnEmptyMemberRouteBecomesAZeroLengthSegmentAtTheUnit) {
  TBaseUnite &routed = Place(5, 6);
  TBaseUnite &lost = Place(70, 80);
  TPath route;
  route.AddSegmentRaw(TSegmentPath({5.0f, 6.0f}, {9.0f, 9.0f}, 3));
  Paths.UnitRoutes[&routed] = route;
  auto computer = Make(TOrderType::FollowFormation, {&routed, &lost});
  AllReady(*computer, {&routed, &lost});
  ASSERT_EQ(Paths.Started.size(), 2u);
  EXPECT_EQ(Paths.Started[0].Path.GetSegmentCount(), 1u);
  EXPECT_EQ(Paths.Started[0].Path.GetSegment(0).RoadEdge, 3);
  const TPath &fallback = Paths.Started[1].Path;
  ASSERT_EQ(fallback.GetSegmentCount(), 1u);
  EXPECT_EQ(fallback.GetSegment(0).Start, (Vector2{70.0f, 80.0f}));
  EXPECT_EQ(fallback.GetSegment(0).End, (Vector2{70.0f, 80.0f}));
  EXPECT_EQ(fallback.GetSegment(0).RoadEdge, 65535);
}

TEST_F(GroupPathComputer, TheLayoutSwitchesFollowTheOrderType) {
  struct Case {
    std::int32_t order;
    bool g;
    bool f;
  };
  for (const Case &c : {Case{TOrderType::Move, true, true}, Case{TOrderType::Attack, true, false},
                        Case{TOrderType::LoadIntoTransport, false, false},
                        Case{TOrderType::LoadUnit, false, false}}) {
    SCOPED_TRACE(c.order);
    TBaseUnite &a = Place(0, 0);
    TBaseUnite &target = Place(10, 10);
    auto computer = Make(c.order, {&a}, &target);
    Follow(a);
    computer->Distribute(computer->GetMembers());
    ASSERT_EQ(Paths.LastFormation().Switches.size(), 1u);
    EXPECT_EQ(Paths.LastFormation().Switches[0], std::make_pair(c.g, c.f));
  }
}

TEST_F(GroupPathComputer, TheStartedTargetCarriesTheAllAcceptOrForUnloadingTheSingleTargetTest) {
  TBaseUnite &a = Place(0, 0);
  TBaseUnite &b = Place(0, 0);
  TBaseUnite &c = Place(0, 0);
  auto moving = Make(TOrderType::FollowFormation, {&a, &b, &c});
  Paths.Refusing = {&b};
  AllReady(*moving, {&a, &b, &c});
  EXPECT_EQ(Paths.AcceptAsked, (std::vector<const TBaseUnite *>{&a, &b})) << "stops at a refusal";
  ASSERT_EQ(Paths.Started.size(), 3u);
  EXPECT_FALSE(Paths.Started[0].Accepted);

  struct Case {
    const char *name;
    std::int32_t order;
    bool inReach;
    bool accepted;
  };
  for (const Case &k : {Case{"unloading, one unit in reach of an attack leader", TOrderType::UnloadFromTransport, true, false},
                        Case{"unloading, nothing refuses", TOrderType::UnloadFromTransport, false, false}}) {
    SCOPED_TRACE(k.name);
    Paths.Started.clear();
    Paths.AcceptAsked.clear();
    TBaseUnite &unit = Place(0, 0);
    auto unloading = Make(k.order, {&unit});
    if (k.inReach) {
      Paths.InReach = {&unit};
    }
    AllReady(*unloading, {&unit});
    EXPECT_TRUE(Paths.AcceptAsked.empty());
    ASSERT_EQ(Paths.Started.size(), 1u);
    EXPECT_EQ(Paths.Started[0].Accepted, k.accepted) << "the single-target test is for attacks";
  }
}

TEST_F(GroupPathComputer, WithoutItsLeaderOnlyFormationUnloadingAndAttackMovesDistribute) {
  struct Case {
    std::int32_t order;
    bool distributes;
  };
  for (const Case &c : {Case{TOrderType::Move, false}, Case{TOrderType::Attack, false},
                        Case{TOrderType::FollowFormation, true},
                        Case{TOrderType::UnloadFromTransport, true},
                        Case{TOrderType::MoveAndAttack, true}}) {
    SCOPED_TRACE(c.order);
    Paths.Started.clear();
    TBaseUnite &a = Place(0, 0);
    TBaseUnite &leader = Place(10, 10);
    auto computer = Make(c.order, {&a}, &leader);
    leader.Kill();
    Follow(a);
    computer->Distribute(computer->GetMembers());
    EXPECT_EQ(Paths.Started.size(), c.distributes ? 1u : 0u);
  }
}

TEST_F(GroupPathComputer, TheMonitorRunsEveryTenTicksUntilTheLeaderDies) {
  ASSERT_EQ(TGroupActionPathComputer::GetMonitorPeriodTicks(), 10);
  TBaseUnite &a = Place(0, 0);
  TBaseUnite &b = Place(0, 0);
  TBaseUnite &leader = Place(300, 400);
  auto computer = Make(TOrderType::FollowUnit, {&a, &b}, &leader);
  World->SetTimeDeterministe(20);
  AllReady(*computer, {&a, &b});
  Paths.Started.clear();
  const std::size_t formations = Paths.Formations.size();

  RunTo(29);
  EXPECT_TRUE(Paths.Queries.empty());
  RunTo(30);
  EXPECT_TRUE(Paths.Queries.empty()) << "nobody asked: nothing re-planned";
  EXPECT_EQ(computer->GetMonitorTask()->GetDue(), 40);

  Follow(b, 4000.0f);
  RunTo(40);
  ASSERT_EQ(Paths.Queries.size(), 1u);
  EXPECT_EQ(Paths.Queries[0].Kind, "group");
  EXPECT_EQ(Paths.Queries[0].Point, (Vector2{300.0f, 400.0f}));
  EXPECT_EQ(Paths.Queries[0].Leader, &leader);
  ASSERT_EQ(Paths.Formations.size(), formations + 1);
  EXPECT_EQ(Paths.LastFormation().Destination, (Vector3{300.0f, 400.0f, 0.0f}));
  EXPECT_EQ(StartedUnits(), (std::vector<TBaseUnite *>{&b}));
  EXPECT_EQ(Paths.LastFormation().UnitPathCalls[0].second, 1000.0f);
  EXPECT_EQ(computer->GetMonitorTask()->GetDue(), 50);

  leader.Kill();
  Follow(a);
  RunTo(50);
  EXPECT_EQ(Paths.Queries.size(), 1u);
  EXPECT_FALSE(computer->GetMonitorTask()->IsScheduled());
  RunTo(100);
  EXPECT_EQ(Paths.Queries.size(), 1u);
}

TEST_F(GroupPathComputer, PathToPointLeavesOrdersAimedAtAUnitOrASpotAlone) {
  for (std::int32_t order : {TOrderType::Voir, TOrderType::Attack, TOrderType::Capture,
                             TOrderType::Shoot, TOrderType::Move}) {
    SCOPED_TRACE(order);
    Paths.Queries.clear();
    TBaseUnite &a = Place(0, 0);
    DirectPaths = true;
    auto computer = Make(order, {&a});
    computer->PathToPoint({60.0f, 70.0f, 0.0f});
    const bool replans = order == TOrderType::Move;
    ASSERT_EQ(Paths.Queries.size(), replans ? 1u : 0u);
    EXPECT_EQ(computer->HasDirectPaths(), !replans);
    const Vector2 end = replans ? Vector2{60.0f, 70.0f} : Vector2{100.0f, 200.0f};
    EXPECT_EQ(computer->GetPath().GetSegment(0).End, end);
    if (replans) {
      EXPECT_EQ(Paths.Queries[0].Leader, nullptr);
      EXPECT_EQ(computer->GetPath().GetSegmentCount(), 1u) << "the old route was cleared";
    }
  }
}

TEST_F(GroupPathComputer, PathToLeaderAimsAtAHostsPredictionOrApproachesAnAttackedLeader) {
  TBaseUnite &a = Place(0, 0);
  TBaseUnite &b = Place(0, 0);
  TBaseUnite &host = Place(10, 10);
  Paths.Hosts = {&host};
  Paths.Predicted = {90.0f, 95.0f, 0.0f};
  auto following = Make(TOrderType::FollowUnit, {&a, &b}, &host);
  following->PathToLeader();
  EXPECT_EQ(Paths.PredictedSeconds, (std::vector<float>{5.0f}));
  ASSERT_EQ(Paths.Queries.size(), 1u);
  EXPECT_EQ(Paths.Queries[0].Point, (Vector2{90.0f, 95.0f}));

  Paths.Queries.clear();
  TBaseUnite &enemy = Place(20, 20);
  DirectPaths = true;
  auto attacking = Make(TOrderType::Attack, {&a, &b}, &enemy);
  Paths.InReach = {&b};
  attacking->PathToLeader();
  ASSERT_EQ(Paths.Queries.size(), 1u);
  EXPECT_EQ(Paths.Queries[0].Kind, "attack");
  EXPECT_TRUE(attacking->HasDirectPaths()) << "the approach keeps the direct paths";
  EXPECT_TRUE(attacking->GetPath().IsEmpty());
}

TEST_F(GroupPathComputer, RecomputeRePlansTowardsTheFormationsDestinationAndRedistributes) {
  TBaseUnite &a = Place(0, 0);
  TBaseUnite &b = Place(0, 0);
  OffsetsA.Set(&a, {1.0f, 2.0f, 3.0f});
  auto computer = Make(TOrderType::FollowFormation, {&a, &b});
  AllReady(*computer, {&a, &b});
  Paths.Started.clear();
  Follow(a);
  Follow(b);
  computer->Recompute();
  ASSERT_EQ(Paths.Queries.size(), 1u);
  EXPECT_EQ(Paths.Queries[0].Point, (Vector2{100.0f, 200.0f}));
  EXPECT_TRUE(Paths.LastFormation().OffsetsA.IsEmpty()) << "a re-plan starts from empty tables";
  EXPECT_EQ(StartedUnits(), (std::vector<TBaseUnite *>{&a, &b}));
}

TEST_F(GroupPathComputer, RemoveUnitMovesTheLastMemberIntoItsPlaceAndTellsTheFormation) {
  TBaseUnite &a = Place(0, 0);
  TBaseUnite &b = Place(0, 0);
  TBaseUnite &c = Place(0, 0);
  auto computer = Make(TOrderType::Move, {&a, &b, &c});
  Follow(a);
  computer->AddReadyUnit(&a, 1);
  EXPECT_TRUE(computer->RemoveUnit(&a));
  EXPECT_EQ(std::vector<TBaseUnite *>(computer->GetMembers().begin(), computer->GetMembers().end()),
            (std::vector<TBaseUnite *>{&c, &b}));
  EXPECT_TRUE(computer->GetReadyUnits().empty());
  EXPECT_EQ(computer->FindReadySerial(&a), nullptr);
  EXPECT_EQ(Paths.LastFormation().Removed, (std::vector<TBaseUnite *>{&a}));
}

// A computer group with a leader, two members of which one is ready, a two-segment route and
// offset tables entered b before a (plus a unit outside the group).
class GroupPathComputerRecord : public GroupPathComputer {
protected:
  void Build() {
    A = &Place(1, 1);
    B = &Place(2, 2);
    Outsider = &Place(3, 3);
    Leader = &Place(40, 50);
    evector<TBaseUnite *> members;
    members.push_back(A);
    members.push_back(B);
    TGroup *group = new TGroup(Groups, members);
    OffsetsA.Set(B, {1.0f, 2.0f, 3.0f});
    OffsetsA.Set(Outsider, {9.0f, 9.0f, 9.0f});
    OffsetsA.Set(A, {4.0f, 5.0f, 6.0f});
    OffsetsB.Set(A, {7.0f, 8.0f, 9.0f});
    auto computer = Make(TOrderType::FollowUnit, {A, B}, Leader, {0, 0});
    computer->AddReadyUnit(A, 3);
    group->SetPathAction(std::move(computer));
  }
  std::string Expected() const {
    return SaveToBytes([&](TSaveWriter &writer) {
      writer.WriteValue<std::uint32_t>(1);
      writer.WriteValue<std::uint32_t>(2);
      writer.WriteValue<std::int32_t>(A->GetObjectId());
      writer.WriteValue<std::int32_t>(B->GetObjectId());
      writer.WriteValue<std::uint32_t>(Groups.Get(0)->GetOrderingKey());
      writer.WriteValue<std::uint8_t>(1);
      writer.WriteValue<std::uint8_t>(0);
      writer.WriteValue<std::uint8_t>(1); // paths distributed
      writer.WriteValue<std::int32_t>(Leader->GetObjectId());
      writer.WriteValue<std::uint32_t>(2);
      writer.WriteValue<std::int32_t>(A->GetObjectId());
      writer.WriteValue<std::int32_t>(B->GetObjectId());
      writer.WriteValue<std::uint32_t>(1);
      writer.WriteValue<std::int32_t>(A->GetObjectId());
      writer.WriteValue<std::int32_t>(TOrderType::FollowUnit);
      writer.WriteValue<std::int32_t>(1); // path mode
      TPath route;
      route.AddSegmentRaw(TSegmentPath({0.0f, 0.0f}, {100.0f, 200.0f}));
      route.FillState(writer);
      writer.WriteValue<std::uint8_t>(0);  // direct paths
      writer.WriteValue<std::uint8_t>(1);  // follow leader
      for (float v : {40.0f, 50.0f, 0.0f}) {
        writer.WriteValue<float>(v);
      }
      writer.WriteValue<std::uint32_t>(2);
      writer.WriteValue<std::int32_t>(B->GetObjectId());
      for (float v : {1.0f, 2.0f, 3.0f}) {
        writer.WriteValue<float>(v);
      }
      writer.WriteValue<std::int32_t>(A->GetObjectId());
      for (float v : {4.0f, 5.0f, 6.0f}) {
        writer.WriteValue<float>(v);
      }
      writer.WriteValue<std::uint32_t>(1);
      writer.WriteValue<std::int32_t>(A->GetObjectId());
      for (float v : {7.0f, 8.0f, 9.0f}) {
        writer.WriteValue<float>(v);
      }
      writer.WriteValue<std::int32_t>(0); // pending production count
    });
  }
  TBaseUnite *A = nullptr;
  TBaseUnite *B = nullptr;
  TBaseUnite *Outsider = nullptr;
  TBaseUnite *Leader = nullptr;
};

TEST_F(GroupPathComputerRecord, RoundTripsWithOffsetsInTableOrder) {
  Build();
  const std::string saved = Save(Groups);
  EXPECT_EQ(saved, Expected());

  Groups.DeleteAll();
  World->SetTimeDeterministe(7);
  TBytesSaveReader reader(BytesOf(saved), saved.size());
  ASSERT_TRUE(Groups.LoadState(reader.Get(), References));
  auto *computer = static_cast<TGroupActionPathComputer *>(Groups.Get(0)->GetPathAction());
  ASSERT_TRUE(computer->IsPathComputer());
  const auto &loadedA = computer->GetLoadedOffsetsA().GetEntries();
  ASSERT_EQ(loadedA.size(), 2u);
  EXPECT_EQ(loadedA[0].Member, B);
  EXPECT_EQ(loadedA[1].Member, A);
  EXPECT_EQ(Save(Groups), saved) << "before the relink the loaded tables are saved";

  Groups.RelinkAll();
  EXPECT_EQ(A->GetGroup(), Groups.Get(0));
  EXPECT_EQ(Paths.LastFormation().Destination, (Vector3{40.0f, 50.0f, 0.0f}));
  EXPECT_EQ(Paths.LastFormation().OffsetsA.GetCount(), 2u);
  EXPECT_TRUE(Paths.LastFormation().SlotsAsGiven) << "the saved slots stand as they were";
  ASSERT_NE(computer->GetMonitorTask(), nullptr);
  EXPECT_EQ(computer->GetMonitorTask()->GetDue(), 17) << "the monitor ran at once";
  EXPECT_EQ(Save(Groups), saved);
}

class GroupPathComputerRecordRobustness : public GroupPathComputerRecord {};

TEST_F(GroupPathComputerRecordRobustness, EveryCutAndEveryHugeCountFailsWithoutReadingPastTheBytes) {
  Build();
  const std::string saved = Save(Groups);
  Groups.DeleteAll();
  for (std::size_t size = 0; size < saved.size(); ++size) {
    TGroupList list;
    TBytesSaveReader reader(BytesOf(saved), size);
    EXPECT_FALSE(list.LoadState(reader.Get(), References)) << size;
    list.RelinkAll();
    list.DeleteAll();
  }
  // Every count of the record set to the largest value.
  for (std::size_t offset : {std::size_t{0}, std::size_t{4}, std::size_t{27}, std::size_t{39}}) {
    std::string damaged = saved;
    for (std::size_t i = 0; i < 4; ++i) {
      damaged[offset + i] = static_cast<char>(0xFF);
    }
    TGroupList list;
    TBytesSaveReader reader(BytesOf(damaged), damaged.size());
    EXPECT_FALSE(list.LoadState(reader.Get(), References)) << offset;
    list.RelinkAll();
    list.DeleteAll();
  }
}

} // namespace
} // namespace Qelvane::IA::GroupTest
