// A tank of the compiled tracked-tank kind ordered 20000 units east reaches its point, alone and
// with a second tank parked on its line; the per-tick traces are the result of the simulation,
// which must not depend on the process, the build or the addresses. With QEL_LAND_VEHICLE_TRACE
// set, the traces are written to that file for the cross-process check; with
// QEL_LAND_VEHICLE_PERTURB set, the heap is first disturbed by blocks of drawn sizes.
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/movement/tests/LandVehicleTestSupport.h"
#include "ia/unit/tests/UnitTestData.h"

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

constexpr Vector2 kStart{10000, 10000};
constexpr Vector2 kGoal{30000, 10000};
constexpr Vector2 kParked{20000, 10000};
constexpr std::int32_t kMostTicks = 2000;
// The tracked tank of the first battles' unit kinds.
constexpr std::int32_t kTrackedTankKind = 8001;

struct TMilestoneRun {
  std::string Trace;
  std::int32_t ReachedTick = -1;
  float Closest = 1e30f;
  Vector2 End{};
};

TMilestoneRun RunMilestone(bool parked) {
  std::vector<std::unique_ptr<char[]>> perturbation;
  if (std::getenv("QEL_LAND_VEHICLE_PERTURB") != nullptr) {
    std::random_device device;
    std::mt19937 sizes(device());
    for (std::uint32_t i = 0, n = 1 + sizes() % 64; i < n; ++i) {
      perturbation.emplace_back(new char[1 + sizes() % 4096]);
    }
  }
  TMilestoneRun run;
  const std::uint32_t gameType = GetGameType();
  SetGameType(kGameTypeKordane);
  UnitTest::UnitTestData data("Gameplay/Units");
  EXPECT_TRUE(data.IsLoaded());
  const TUniteDescriptor *kind = TUniteDescriptor::GetFromIDIfPresent(kTrackedTankKind);
  const auto *movement = kind != nullptr
                             ? dynamic_cast<const TMouvementHandlerLandVehicleDescriptor *>(
                                   kind->GetModuleDescriptor(TModuleNameToken("MouvementHandler")))
                             : nullptr;
  SetGameType(gameType);
  if (movement == nullptr) {
    ADD_FAILURE() << "the tracked tank kind has no land-vehicle movement";
    return run;
  }
  TLandVehicleScene scene(refptr<TMouvementHandlerLandVehicleDescriptor>(
      const_cast<TMouvementHandlerLandVehicleDescriptor *>(movement)));
  TMouvementHandlerLandVehicle &tank = scene.AddVehicle(kStart, 7);
  TMouvementHandlerLandVehicle *other = parked ? &scene.AddVehicle(kParked, 9) : nullptr;
  scene.Tick();
  TLandVehicleScene::Order(tank, kGoal);
  std::size_t seen = 0;
  for (std::int32_t tick = 1; tick <= kMostTicks && run.ReachedTick < 0; ++tick) {
    scene.Tick();
    const std::vector<TMovementEvent> &events = scene.EventsOf(tank);
    run.Trace += TraceLine(tick, tank, events, seen);
    if (other != nullptr) {
      run.Trace += TraceLine(tick, *other, scene.EventsOf(*other), 0);
      const Vector2 a = tank.GetVehicleState().Position;
      const Vector2 b = other->GetVehicleState().Position;
      run.Closest = std::min(run.Closest, std::hypot(a.x - b.x, a.y - b.y));
    }
    for (std::size_t i = seen; i < events.size(); ++i) {
      if (events[i].Code == kTargetReached || events[i].Code == kTargetUnreachable) {
        EXPECT_EQ(events[i].Code, kTargetReached);
        run.ReachedTick = tick;
      }
    }
    seen = events.size();
  }
  run.End = tank.GetVehicleState().Position;
  return run;
}

void WriteTrace(const char *name, const std::string &trace) {
  const char *path = std::getenv("QEL_LAND_VEHICLE_TRACE");
  if (path == nullptr) {
    return;
  }
  if (std::FILE *file = std::fopen(path, "a")) {
    std::fprintf(file, "%s\n%s", name, trace.c_str());
    std::fclose(file);
  }
}

TEST(LandVehicleMilestone, ATankReachesItsPointAtThePinnedTick) {
  const TMilestoneRun run = RunMilestone(false);
  WriteTrace("alone", run.Trace);
  // The bound: 20000 units at 260 units/s is 384.6 ticks; reaching speed at 100 units/s² costs
  // 1.3 s (6.5 ticks), braking at 200 units/s² 0.65 s, both at half speed on average.
  const float fastest = 20000.0f / 260.0f / 0.2f;
  ASSERT_GE(run.ReachedTick, 0);
  EXPECT_GT(float(run.ReachedTick), fastest);
  EXPECT_LT(float(run.ReachedTick), fastest + 6.5f * 0.5f + 3.25f * 0.5f + 20.0f);
  EXPECT_EQ(run.ReachedTick, 394);
  EXPECT_NEAR(run.End.y, kGoal.y, 1.0f);
  EXPECT_LT(std::fabs(run.End.x - kGoal.x), 1397.5f);
  // The same trace again in this process.
  EXPECT_EQ(RunMilestone(false).Trace, run.Trace);
}

TEST(LandVehicleMilestone, ATankDetoursAroundATankParkedOnItsLine) {
  const TMilestoneRun run = RunMilestone(true);
  WriteTrace("detour", run.Trace);
  ASSERT_GE(run.ReachedTick, 0);
  EXPECT_LT(std::fabs(run.End.x - kGoal.x), 1397.5f);
  // Two capsules of radius 322.5 never overlap much: the detour went round.
  EXPECT_GT(run.Closest, 600.0f);
  EXPECT_EQ(RunMilestone(true).Trace, run.Trace);
}

} // namespace
} // namespace Qelvane::IA
