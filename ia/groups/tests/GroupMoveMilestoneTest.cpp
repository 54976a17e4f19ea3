// Three tanks of the flat test map's kind ordered together to one point through the order for a
// unit list form one group; once each has reported ready to follow (the test playing their
// follow-the-group state) every tank drives its own lane of the group's formation and stops on
// its own slot at the destination. The per-tick traces are the simulation's result and must not
// depend on the process, the build or the addresses: with QEL_GROUP_MOVE_TRACE set they are
// written to that file for the cross-process check; with QEL_GROUP_MOVE_PERTURB set the heap is
// first disturbed by blocks of drawn sizes.
#include "ia/groups/Group.h"
#include "ia/groups/GroupActionPathComputer.h"
#include "ia/groups/GroupList.h"
#include "ia/groups/GroupOrders.h"
#include "ia/groups/UnitGroupFormation.h"
#include "ia/groups/WorldGroupOrderServices.h"
#include "ia/groups/tests/MovingFormationConstants.h"
#include "ia/movement/tests/LandVehicleTestSupport.h"
#include "ia/unit/OrderType.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

using LandVehicleTest::TLandVehicleScene;
using LandVehicleTest::TraceLine;

constexpr Vector2 kGroupStarts[3] = {{10000.0f, 10000.0f}, {9000.0f, 12000.0f}, {11000.0f, 8500.0f}};
constexpr Vector3 kGroupGoal{30000.0f, 10000.0f, 0.0f};
constexpr std::int32_t kGroupMostTicks = 3000;
// The moving formation of the tanks' kind: 50 m between two tanks of a line (26 units a metre),
// lines four tanks wide, 50 m between lines.
constexpr float kGroupLateral = 1300.0f;
constexpr float kGroupRowWidth = 5200.0f;
constexpr float kGroupDepth = 1300.0f;
// A tank stops within its braking reach of its point (as the single-tank milestone's bound).
constexpr float kGroupStopReach = 1397.5f;

struct TMoveRun {
  std::string Trace;
  std::uint32_t GroupCount = 0;
  std::uint32_t MemberCount = 0;
  bool PathComputer = false;
  std::int32_t OrderType = -1;
  std::int32_t ReachedTick[3] = {-1, -1, -1};
  Vector2 End[3] = {};
  Vector3 Slot[3] = {};
  bool HasSlot[3] = {};
};

class GroupMoveMilestone : public UnitTest::UnitWorld {
protected:
  TMoveRun Run() {
    std::vector<std::unique_ptr<char[]>> perturbation;
    if (std::getenv("QEL_GROUP_MOVE_PERTURB") != nullptr) {
      std::random_device device;
      std::mt19937 sizes(device());
      for (std::uint32_t i = 0, n = 1 + sizes() % 64; i < n; ++i) {
        perturbation.emplace_back(new char[1 + sizes() % 4096]);
      }
    }
    TMoveRun run;
    GroupTest::TMovingFormationConstants constants(kGroupLateral, kGroupRowWidth, kGroupDepth);
    TLandVehicleScene scene;
    TBaseUnite *units[3] = {};
    UnitTest::FakePosition *positions[3] = {};
    TMouvementHandlerLandVehicle *tanks[3] = {};
    TBaseUniteList list;
    for (int i = 0; i < 3; ++i) {
      tanks[i] = &scene.AddVehicle(kGroupStarts[i], 7 + i);
      units[i] = &MakeUnit();
      positions[i] = new UnitTest::FakePosition();
      positions[i]->Position = {kGroupStarts[i].x, kGroupStarts[i].y, 0.0f};
      units[i]->SetPositionModule(positions[i], true);
      units[i]->SetMouvementHandler(tanks[i]);
      list.Add(units[i]);
    }
    scene.Tick();

    TGroupList &groups = World->GetGroupList();
    const std::uint32_t before = groups.GetCount();
    {
      TWorldGroupOrderServices services(groups);
      GiveOrderToUnitList(services, TOrderType::Move, list, kGroupGoal, nullptr, TOrderParams(), 0,
                          nullptr);
    }
    run.GroupCount = groups.GetCount() - before;
    TGroup *group = units[0]->GetGroup();
    if (group == nullptr) {
      ADD_FAILURE() << "the first tank is in no group";
      return run;
    }
    run.MemberCount = group->GetMembers().size();
    auto *computer = dynamic_cast<TGroupActionPathComputer *>(group->GetPathAction());
    run.PathComputer = computer != nullptr;
    if (computer == nullptr || computer->GetFormation() == nullptr) {
      ADD_FAILURE() << "the group has no path computer with a formation";
      return run;
    }
    run.OrderType = computer->GetOrderType();
    for (int i = 0; i < 3; ++i) {
      const Vector3 *slot = computer->GetFormation()->GetOffsetsB().Find(units[i]);
      run.HasSlot[i] = slot != nullptr;
      run.Slot[i] = slot != nullptr ? *slot : Vector3{};
    }

    // The follow-the-group state of each tank: ask for a route, then report ready.
    for (int i = 0; i < 3; ++i) {
      units[i]->SetGroupFollowFlag(true);
      units[i]->SetGroupFollowAdvance(0.0f);
      group->NotifyUnitReady(units[i], 1 + i);
    }

    std::size_t seen[3] = {};
    bool all = false;
    for (std::int32_t tick = 1; tick <= kGroupMostTicks && !all; ++tick) {
      scene.Tick();
      all = true;
      for (int i = 0; i < 3; ++i) {
        const TLandVehicleState &state = tanks[i]->GetVehicleState();
        positions[i]->Position = {state.Position.x, state.Position.y, 0.0f};
        const std::vector<TMovementEvent> &events = scene.EventsOf(*tanks[i]);
        run.Trace += TraceLine(tick, *tanks[i], events, seen[i]);
        for (std::size_t e = seen[i]; e < events.size(); ++e) {
          if (events[e].Code == kTargetReached || events[e].Code == kTargetUnreachable) {
            EXPECT_EQ(events[e].Code, kTargetReached) << "tank " << i;
            run.ReachedTick[i] = tick;
          }
        }
        seen[i] = events.size();
        all = all && run.ReachedTick[i] >= 0;
      }
    }
    for (int i = 0; i < 3; ++i) {
      run.End[i] = tanks[i]->GetVehicleState().Position;
    }
    // The group and the units go before the handlers they name.
    groups.DeleteAll();
    for (TBaseUnite *unit : units) {
      unit->SetMouvementHandler(nullptr);
    }
    return run;
  }
};

void WriteGroupMoveTrace(const char *name, const std::string &trace) {
  const char *path = std::getenv("QEL_GROUP_MOVE_TRACE");
  if (path == nullptr) {
    return;
  }
  if (std::FILE *file = std::fopen(path, "a")) {
    std::fprintf(file, "%s\n%s", name, trace.c_str());
    std::fclose(file);
  }
}

float PlaneDistance(const Vector2 &a, const Vector2 &b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST_F(GroupMoveMilestone, ThreeTanksOrderedTogetherFollowTheirLanesAndStopOnDistinctSlots) {
  const TMoveRun run = Run();
  WriteGroupMoveTrace("group", run.Trace);
  EXPECT_EQ(run.GroupCount, 1u);
  EXPECT_EQ(run.MemberCount, 3u);
  ASSERT_TRUE(run.PathComputer);
  // A Move given to a group is carried out as follow-the-formation.
  EXPECT_EQ(run.OrderType, TOrderType::FollowFormation);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(run.HasSlot[i]) << "tank " << i;
    EXPECT_GE(run.ReachedTick[i], 0) << "tank " << i;
    EXPECT_LT(PlaneDistance(run.End[i], {run.Slot[i].x, run.Slot[i].y}), kGroupStopReach) << "tank " << i;
    for (int j = i + 1; j < 3; ++j) {
      // Slots one formation spacing apart at least, and tanks that did not pile up.
      EXPECT_GE(PlaneDistance({run.Slot[i].x, run.Slot[i].y}, {run.Slot[j].x, run.Slot[j].y}),
                kGroupLateral - 1.0f);
      EXPECT_GT(PlaneDistance(run.End[i], run.End[j]), 645.0f) << i << " " << j;
    }
  }
  // The same trace again in this process.
  EXPECT_EQ(Run().Trace, run.Trace);
}

} // namespace
} // namespace Qelvane::IA
