// The collision world's broad phase (its grid of cells) against the loop a programmer would write
// instead, every obstacle against every other, on the question the handlers ask most: is this
// unit's capsule clear of the other units? Units stand on a square field at a density typical of a
// battle, each asks once per iteration. Then the world's tick, where every unit moves and the
// contacts are resolved: once on that field, once with the units far apart, each in a component
// of cells of its own (the battle spread over the map).
#include "ia/movement/CollisionGeometry.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/CoreStartup.h"
#include "ia/movement/LandVehicleCollisionWorld.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/ReflectionModule.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using Qelvane::refptr;
using Qelvane::Vector2;
using Qelvane::IA::TLandCollisionAgent;
using Qelvane::IA::TLandVehicleCollisionWorld;
using Qelvane::IA::TObstacleMobileInternal;
namespace Geometry = Qelvane::IA::CollisionGeometry;

// Tank-sized capsules (world units).
constexpr float kBenchHalfLength = 120.0f;
constexpr float kBenchRadius = 90.0f;
// Cells of the grid and the field's spacing between units.
constexpr float kBenchCellSize = 2000.0f;
constexpr float kBenchSpacing = 600.0f;

struct TBenchField {
  explicit TBenchField(std::int64_t count, float spacing = kBenchSpacing)
      : Agents(std::size_t(count)) {
    World = refptr<TLandVehicleCollisionWorld>(static_cast<TLandVehicleCollisionWorld *>(
        TLandVehicleCollisionWorld::StaticMetaClass()->CreateInstance()));
    World->MaxCase = 1024;
    World->ObstacleMobileCellSize = kBenchCellSize;
    World->MaxSpeedToBeLowSpeed = 100.0f;
    World->CallQelLoaded(nullptr);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-150.0f, 150.0f);
    const auto side = std::int64_t(std::ceil(std::sqrt(double(count))));
    for (std::int64_t i = 0; i < count; ++i) {
      const Vector2 position{float(i % side) * spacing + jitter(random),
                             float(i / side) * spacing + jitter(random)};
      Agents[std::size_t(i)].Configure(kBenchHalfLength, kBenchRadius, 0u, std::uint32_t(i), 1u);
      Obstacles.push_back(
          Agents[std::size_t(i)].RegisterObstacle(*World, position, {0, 0}, {1, 0}));
    }
  }
  ~TBenchField() {
    for (std::size_t i = 0; i < Obstacles.size(); ++i) {
      Agents[i].UnregisterObstacle(*World, Obstacles[i]);
    }
  }
  refptr<TLandVehicleCollisionWorld> World;
  std::vector<TLandCollisionAgent> Agents;
  std::vector<TObstacleMobileInternal *> Obstacles;
};

// The same clearance test as the world's, over every obstacle.
bool NaiveCapsuleClear(const std::vector<TObstacleMobileInternal *> &all,
                       const TObstacleMobileInternal &self) {
  const Vector2 axis = Geometry::Scale(self.Heading, self.HalfLength);
  const Vector2 a0 = Geometry::Sub(self.Position, axis);
  const Vector2 a1 = Geometry::Add(self.Position, axis);
  for (const TObstacleMobileInternal *o : all) {
    if (o == &self || (o->Mask & self.Mask) == 0) {
      continue;
    }
    const Vector2 other = Geometry::Scale(o->Heading, o->HalfLength);
    const float reach = self.Radius + o->Radius;
    if (Geometry::SegmentSegmentDistanceSquared(a0, a1, Geometry::Sub(o->Position, other),
                                                Geometry::Add(o->Position, other)) <
        reach * reach) {
      return false;
    }
  }
  return true;
}

void BM_CollisionWorldCapsuleQueries(benchmark::State &state) {
  TBenchField field(state.range(0));
  for (auto _ : state) {
    std::uint32_t clear = 0;
    for (std::size_t i = 0; i < field.Obstacles.size(); ++i) {
      const TObstacleMobileInternal &o = *field.Obstacles[i];
      clear += field.World->TestCapsule(o.Position, o.Heading, o.HalfLength, o.Radius, 28u, o.Mask,
                                        &field.Agents[i])
                   ? 1u
                   : 0u;
    }
    benchmark::DoNotOptimize(clear);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CollisionWorldCapsuleQueries)->Arg(64)->Arg(512)->Arg(2048);

void BM_NaiveAllPairsCapsuleQueries(benchmark::State &state) {
  TBenchField field(state.range(0));
  for (auto _ : state) {
    std::uint32_t clear = 0;
    for (const TObstacleMobileInternal *o : field.Obstacles) {
      clear += NaiveCapsuleClear(field.Obstacles, *o) ? 1u : 0u;
    }
    benchmark::DoNotOptimize(clear);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NaiveAllPairsCapsuleQueries)->Arg(64)->Arg(512)->Arg(2048);

// One tick of the world: every unit stages a small step (back and forth, so the field stays put),
// then the world resolves the contacts and commits the moves.
void RunContactTicks(benchmark::State &state, float spacing) {
  TBenchField field(state.range(0), spacing);
  float step = 20.0f;
  for (auto _ : state) {
    for (TObstacleMobileInternal *o : field.Obstacles) {
      field.World->StageMove(*o, Vector2{o->Position.x + step, o->Position.y},
                             Vector2{step * 5.0f, 0.0f}, o->Heading);
    }
    field.World->Tick();
    step = -step;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CollisionWorldTickOnTheField(benchmark::State &state) {
  RunContactTicks(state, kBenchSpacing);
}
BENCHMARK(BM_CollisionWorldTickOnTheField)->Arg(64)->Arg(512)->Arg(2048);

// Three cells between two units: no two share a component.
void BM_CollisionWorldTickSpreadOut(benchmark::State &state) {
  RunContactTicks(state, 3.0f * kBenchCellSize);
}
BENCHMARK(BM_CollisionWorldTickSpreadOut)->Arg(64)->Arg(512)->Arg(2048);

} // namespace

// The world is a reflected class: the core and the reflection start first, as in the program.
int main(int argc, char **argv) {
  Qelvane::QelCoreStartup();
  Qelvane::RTTI::RegisterReflectionModule();
  Qelvane::RTTI::RegisterClassesOfList(Qelvane::RTTI::TMetaClassRegistration::DefaultList);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Qelvane::RTTI::UnregisterReflectionModule();
  Qelvane::QelCoreCleanup();
  return 0;
}
