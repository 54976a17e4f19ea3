#include "ia/movement/LandVehicleCollisionWorld.h"

#include "core/testsupport/MessageBoxCapture.h"
#include "ia/movement/tests/CollisionWorldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Qelvane::IA {
namespace {

using CollisionWorldTest::AddRectangle;
using CollisionWorldTest::MakeWorld;

// A world with one agent per unit; agents outlive their obstacles' registration.
struct TContactScene {
  explicit TContactScene(float cellSize) : World(MakeWorld(cellSize)) {}
  ~TContactScene() {
    for (int i = 0; i < Count; ++i) {
      Agents[i].UnregisterObstacle(*World, Obstacles[i]);
    }
  }
  TObstacleMobileInternal &Add(Vector2 position, Vector2 velocity, Vector2 heading,
                               float halfLength, float radius, std::uint32_t mask = 1u) {
    TLandCollisionAgent &agent = Agents[Count];
    agent.Configure(halfLength, radius, 0u, std::uint32_t(10 + Count), mask);
    Obstacles[Count] = agent.RegisterObstacle(*World, position, velocity, heading);
    return *Obstacles[Count++];
  }
  refptr<TLandVehicleCollisionWorld> World;
  TLandCollisionAgent Agents[4];
  TObstacleMobileInternal *Obstacles[4] = {};
  int Count = 0;
};

TEST(MobileObstacles, AMoveIsCutAtFortyFiveHundredthsOfACellLessTheReach) {
  TContactScene scene(1000.0f);
  TObstacleMobileInternal &o = scene.Add({0, 0}, {0, 0}, {1, 0}, 100.0f, 50.0f);
  // Limit 0.45 × 1000 − 50 − 100 = 300, along the wanted direction.
  scene.World->StageMove(o, {800, 600}, {4000, 3000}, {1, 0});
  scene.World->Tick();
  EXPECT_NEAR(o.Position.x, 240.0f, 1e-3f);
  EXPECT_NEAR(o.Position.y, 180.0f, 1e-3f);
  EXPECT_EQ(o.Kind, kObstacleFast);
}

TEST(MobileObstacles, CellsTooSmallHoldTheMoveAndReportOnce) {
  TestSupport::MessageBoxCapture boxes;
  TContactScene scene(100.0f);
  TObstacleMobileInternal &o = scene.Add({0, 0}, {0, 0}, {1, 0}, 100.0f, 50.0f);
  for (int tick = 0; tick < 2; ++tick) {
    scene.World->StageMove(o, {80, 0}, {400, 0}, {1, 0});
    scene.World->Tick();
    EXPECT_EQ(o.Position, (Vector2{0, 0})) << "a negative limit would have reversed the move";
  }
  EXPECT_TRUE(scene.World->HasReportedSmallCells());
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST(MobileObstacles, AStandingObstacleIsNeverPushedAndTheMoverTakesAll) {
  TContactScene scene(1000.0f);
  TObstacleMobileInternal &still = scene.Add({-145, 0}, {0, 0}, {1, 0}, 100.0f, 50.0f);
  TObstacleMobileInternal &mover = scene.Add({300, 0}, {0, 0}, {1, 0}, 100.0f, 50.0f);
  scene.World->StageMove(mover, {145, 0}, {-775, 0}, {1, 0});
  scene.World->Tick();
  EXPECT_EQ(still.Position, (Vector2{-145, 0}));
  EXPECT_EQ(still.Heading, (Vector2{1, 0}));
  // Ends 90 apart against 1.01 × 100: pushed by 1.05 × 11 along +x.
  EXPECT_NEAR(mover.Position.x, 145.0f + 11.55f, 1e-3f);
  EXPECT_NEAR(mover.Position.y, 0.0f, 1e-4f);
  EXPECT_NEAR(mover.Velocity.x, -775.0f + 11.55f / 0.2f, 1e-2f);
  EXPECT_GE(mover.ContactCount, 1);
  EXPECT_GE(still.ContactCount, 1);
}

TEST(MobileObstacles, TwoMoversShareThePush) {
  TContactScene scene(1000.0f);
  TObstacleMobileInternal &a = scene.Add({-300, 0}, {0, 0}, {1, 0}, 100.0f, 50.0f);
  TObstacleMobileInternal &b = scene.Add({300, 0}, {0, 0}, {1, 0}, 100.0f, 50.0f);
  scene.World->StageMove(a, {-145, 0}, {775, 0}, {1, 0});
  scene.World->StageMove(b, {145, 0}, {-775, 0}, {1, 0});
  scene.World->Tick();
  EXPECT_NEAR(a.Position.x, -145.0f - 5.775f, 1e-3f);
  EXPECT_NEAR(b.Position.x, 145.0f + 5.775f, 1e-3f);
  EXPECT_NEAR(a.Velocity.x, 775.0f - 5.775f / 0.2f, 1e-2f);
  EXPECT_NEAR(b.Velocity.x, -775.0f + 5.775f / 0.2f, 1e-2f);
  EXPECT_EQ(a.Heading, (Vector2{1, 0})) << "a push through both centres turns nothing";
}

TEST(MobileObstacles, AxesCrossingOnlyAfterTheMovesEndHalfWay) {
  TContactScene scene(2000.0f);
  TObstacleMobileInternal &a = scene.Add({-400, 0}, {0, 0}, {0, 1}, 100.0f, 10.0f);
  TObstacleMobileInternal &b = scene.Add({0, -400}, {0, 0}, {1, 0}, 100.0f, 10.0f);
  scene.World->StageMove(a, {0, 0}, {2000, 0}, {0, 1});
  scene.World->StageMove(b, {0, 10}, {0, 2050}, {1, 0});
  scene.World->Tick();
  EXPECT_EQ(a.Position, (Vector2{-200, 0}));
  EXPECT_EQ(b.Position, (Vector2{0, -195}));
  EXPECT_EQ(a.Velocity, (Vector2{2000, 0}));
  EXPECT_EQ(b.Velocity, (Vector2{0, 2050}));
}

TEST(MobileObstacles, CoincidentCentresSeparateAlongX) {
  TContactScene scene(1000.0f);
  TObstacleMobileInternal &a = scene.Add({-1, 0}, {0, 0}, {1, 0}, 10.0f, 50.0f);
  TObstacleMobileInternal &b = scene.Add({0, -1}, {0, 0}, {0, 1}, 10.0f, 50.0f);
  scene.World->StageMove(a, {0, 0}, {5, 0}, {1, 0});
  scene.World->StageMove(b, {0, 0}, {0, 5}, {0, 1});
  scene.World->Tick();
  EXPECT_GT(a.Position.x, 40.0f);
  EXPECT_LT(b.Position.x, -40.0f);
  EXPECT_LT(std::fabs(a.Position.y), 1.0f);
  EXPECT_LT(std::fabs(b.Position.y), 1.0f);
}

TEST(MobileObstacles, AWallKeepsTheTangentialMoveAndDropsTheInwardVelocity) {
  TContactScene scene(1000.0f);
  AddRectangle(*scene.World, 50, -500, 500, 500);
  TObstacleMobileInternal &o = scene.Add({0, 0}, {0, 0}, {1, 0}, 0.0f, 10.0f);
  scene.World->StageMove(o, {100, 50}, {500, 250}, {1, 0});
  scene.World->Tick();
  // Hit at (50, 25); the rest (50, 25) loses its inward part and 1 % of it more.
  EXPECT_NEAR(o.Position.x, 49.5f, 1e-3f);
  EXPECT_NEAR(o.Position.y, 50.0f, 1e-3f);
  EXPECT_NEAR(o.Velocity.x, 0.0f, 0.01f) << "the edge normal comes from the fast inverse square root";
  EXPECT_NEAR(o.Velocity.y, 250.0f, 1e-4f);
}

TEST(MobileObstacles, DisjointMasksNeverInteract) {
  TContactScene scene(1000.0f);
  TObstacleMobileInternal &a = scene.Add({-300, 0}, {0, 0}, {1, 0}, 100.0f, 50.0f, 1u);
  TObstacleMobileInternal &b = scene.Add({300, 0}, {0, 0}, {1, 0}, 100.0f, 50.0f, 2u);
  scene.World->StageMove(a, {-10, 0}, {1450, 0}, {1, 0});
  scene.World->StageMove(b, {10, 0}, {-1450, 0}, {1, 0});
  scene.World->Tick();
  EXPECT_EQ(a.Position, (Vector2{-10, 0}));
  EXPECT_EQ(b.Position, (Vector2{10, 0}));
  EXPECT_EQ(a.ContactCount, 0);
  EXPECT_TRUE(scene.World->TestCapsule({0, 0}, {1, 0}, 100.0f, 50.0f, kTestMobileObstacles, 4u,
                                       nullptr));
}

TEST(MobileObstacles, CellsKeepTheirObstaclesInAgentWordOrderAndAreReused) {
  TContactScene scene(1000.0f);
  scene.Add({10, 10}, {0, 0}, {1, 0}, 0.0f, 5.0f);
  scene.Add({20, 20}, {0, 0}, {1, 0}, 0.0f, 5.0f);
  scene.Agents[2].Configure(0.0f, 5.0f, 0u, 5u, 1u);
  scene.Obstacles[2] = scene.Agents[2].RegisterObstacle(*scene.World, {30, 30}, {0, 0}, {1, 0});
  ++scene.Count;
  const auto listed = scene.World->ObstaclesInCellOf({0, 0});
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0]->OrderKey, 5u);
  EXPECT_EQ(listed[1]->OrderKey, 10u);
  EXPECT_EQ(listed[2]->OrderKey, 11u);
}

// Components of dirty cells are solved, and their moved obstacles committed, in the order of
// their first cell (by x, then y), never in the order a hash table lists them. Two obstacles of
// one agent word in separate components move into the cell between them: the one committed last
// goes first in that cell's list (before the equal word), so the list shows the commit order.
TEST(MobileObstacles, ComponentsAreSolvedInTheOrderOfTheirFirstCell) {
  for (int row = -4; row < 4; ++row) {
    for (int column = -4; column < 4; ++column) {
      TContactScene scene(1000.0f);
      const float x = float(2 * column) * 1000.0f;
      const float y = float(row) * 1000.0f + 500.0f;
      for (int i = 0; i < 2; ++i) {
        scene.Agents[i].Configure(0.0f, 5.0f, 0u, 5u, 1u);
        const Vector2 start{x + (i == 0 ? 900.0f : 2100.0f), y};
        scene.Obstacles[i] = scene.Agents[i].RegisterObstacle(*scene.World, start, {}, {1, 0});
        ++scene.Count;
      }
      scene.World->StageMove(*scene.Obstacles[0], {x + 1100.0f, y}, {1000, 0}, {1, 0});
      scene.World->StageMove(*scene.Obstacles[1], {x + 1900.0f, y}, {-1000, 0}, {1, 0});
      scene.World->Tick();
      const auto listed = scene.World->ObstaclesInCellOf({x + 1500.0f, y});
      ASSERT_EQ(listed.size(), 2u) << row << " " << column;
      EXPECT_EQ(listed[0], scene.Obstacles[1]) << "the right-hand component commits last: " << row
                                               << " " << column;
    }
  }
}

// The same scene built in two orders of creation (so at other addresses and list positions)
// gives the same bits after some ticks of pushing.
TEST(MobileObstacles, ResultsDoNotDependOnCreationOrder) {
  const auto run = [](bool reversed) {
    TContactScene scene(1000.0f);
    const Vector2 starts[3] = {{-250, 0}, {250, 20}, {0, 260}};
    TObstacleMobileInternal *obstacles[3];
    for (int k = 0; k < 3; ++k) {
      const int i = reversed ? 2 - k : k;
      scene.Agents[k].Configure(60.0f, 30.0f, 0u, std::uint32_t(100 + i), 1u);
      obstacles[i] = scene.Agents[k].RegisterObstacle(*scene.World, starts[i], {0, 0}, {1, 0});
      scene.Obstacles[k] = obstacles[i];
      ++scene.Count;
    }
    for (int tick = 0; tick < 6; ++tick) {
      for (int i = 0; i < 3; ++i) {
        TObstacleMobileInternal &o = *obstacles[i];
        const Vector2 step{-o.Position.x * 0.3f, -o.Position.y * 0.3f};
        scene.World->StageMove(o, {o.Position.x + step.x, o.Position.y + step.y},
                               {step.x * 5.0f, step.y * 5.0f}, o.Heading);
      }
      scene.World->Tick();
    }
    std::vector<float> bits;
    for (const TObstacleMobileInternal *o : obstacles) {
      bits.insert(bits.end(), {o->Position.x, o->Position.y, o->Heading.x, o->Heading.y,
                               o->Velocity.x, o->Velocity.y});
    }
    return bits;
  };
  EXPECT_EQ(run(false), run(true));
}

} // namespace
} // namespace Qelvane::IA
