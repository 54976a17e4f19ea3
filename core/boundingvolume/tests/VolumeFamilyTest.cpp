#include "core/boundingvolume/VolumeVisitor.h"
#include "core/boundingvolume/tests/VolumeTestSupport.h"
#include "core/memory/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <cstdint>
#include <thread>

namespace Qelvane::BoundingVolume {
namespace {

using namespace Testing;

TEST(VolumeFamily, TypeCodesFollowTheKinds) {
  const auto volumes = OneOfEachKind();
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    EXPECT_EQ(volumes[i]->GetTypeCode(), std::int32_t(i));
  }
}

TEST(VolumeFamily, AnEmptyResultRecordKnowsNothing) {
  const TTestResult r;
  ExpectAnswers(r, 2, 2, 2);
  EXPECT_FALSE(r.Intersects);
}

// Records which visitor operation ran, by its position in the interface.
class TSlotRecorder final : public IVolumeVisitor {
public:
  void Visit(TOBB &) override { Slot = 0; }
  void Visit(TFullUniverse &) override { Slot = 1; }
  void Visit(TNil &) override { Slot = 2; }
  void Visit(TBoundingSphere &) override { Slot = 3; }
  void Visit(TBoundingPoint &) override { Slot = 4; }
  void Visit(TBoundingPlanes &) override { Slot = 5; }
  void Visit(TBoundingFrustum &) override { Slot = 6; }
  void Visit(TAABB &) override { Slot = 7; }
  int Slot = -1;
};

TEST(VolumeFamily, AcceptVisitorCallsTheOperationOfTheOwnKind) {
  // Visitor slot of each kind, in type-code order.
  const int expectedSlot[8] = {2, 1, 6, 5, 4, 3, 7, 0};
  auto volumes = OneOfEachKind();
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    TSlotRecorder recorder;
    volumes[i]->AcceptVisitor(recorder);
    EXPECT_EQ(recorder.Slot, expectedSlot[i]) << "type code " << i;
  }
}

TEST(VolumeFamily, NilAnswersFalseToEverythingAndFullUniverseTrue) {
  const auto others = OneOfEachKind();
  const TNil nil;
  const TFullUniverse universe;
  const PlaneSetGeometry planes = UnitCubePlaneSet();
  for (const auto &other : others) {
    TTestResult r;
    // Even a request for nothing gets all three answers.
    ExpectAnswers(nil.TestVolume(r, *other, {}), 0, 0, 0, "nil");
    const bool otherIsUniverse = other->GetTypeCode() == FullUniverseTypeCode;
    ExpectAnswers(universe.TestVolume(r, *other, {}), 1, 1, otherIsUniverse ? 1 : 0, "universe");
  }
  TTestResult r;
  ExpectAnswers(nil.TestBox(r, MakeUnitCube(), kWantAll, nullptr), 0, 0, 0);
  ExpectAnswers(nil.TestPoint(r, {0, 0, 0, 1}, kWantAll), 0, 0, 0);
  ExpectAnswers(nil.TestPlaneSet(r, planes, 63, kWantAll), 0, 0, 0);
  ExpectAnswers(universe.TestBox(r, MakeUnitCube(), kWantAll, nullptr), 1, 1, 0);
  ExpectAnswers(universe.TestPoint(r, {0, 0, 0, 1}, kWantAll), 1, 1, 0);
  ExpectAnswers(universe.TestPlaneSet(r, planes, 63, kWantAll), 1, 1, 0);
  bool intersects = true;
  nil.TestDefault(MakeUnitCube(), nullptr, intersects);
  EXPECT_FALSE(intersects);
  universe.TestDefault(MakeUnitCube(), nullptr, intersects);
  EXPECT_TRUE(intersects);
}

TEST(VolumeFamily, NilAndUniverseBoundsAndRays) {
  Box b;
  EXPECT_TRUE(BoxEqual(TNil().ComputeBounds(b), MakeBox(FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX)));
  EXPECT_TRUE(BoxEqual(TFullUniverse().ComputeBounds(b),
                       MakeBox(-FLT_MAX, -FLT_MAX, -FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX)));
  Vector4 hit{7, 7, 7, 7};
  EXPECT_FALSE(TNil().FindEntryPoint({0, 0, 5, 1}, {0, 0, -1, 0}, hit, nullptr));
  EXPECT_FALSE(TFullUniverse().FindExitPoint(hit, {1, 0, 0, 0}));
  EXPECT_EQ(hit, (Vector4{7, 7, 7, 7}));
}

TEST(VolumeFamily, BoxPointAndSphereDecideNoPairs) {
  const auto others = OneOfEachKind();
  const TAABB box(MakeUnitCube());
  const TBoundingPoint point({0, 0, 0});
  const TBoundingSphere sphere(1.0f);
  for (const auto &other : others) {
    TTestResult r;
    ExpectAnswers(box.TestVolume(r, *other, kWantAll), 2, 2, 2);
    ExpectAnswers(point.TestVolume(r, *other, kWantAll), 2, 2, 2);
    ExpectAnswers(sphere.TestVolume(r, *other, kWantAll), 2, 2, 2);
  }
}

TEST(VolumeFamily, ClonesKeepKindAndFields) {
  auto volumes = OneOfEachKind();
  volumes[5]->SetPlacement(MakeTranslation3x4({1, 2, 3}));
  for (const auto &v : volumes) {
    std::unique_ptr<TVolume> copy(v->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTypeCode(), v->GetTypeCode());
    EXPECT_EQ(copy->Placement, v->Placement);
  }
  std::unique_ptr<TVolume> obb(volumes[7]->Clone());
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(obb.get()) % 16, 0u);
}

TEST(VolumeFamily, NilClonesComeFromTheNilPool) {
  const TNil embedded;
  std::unique_ptr<TVolume> copy(embedded.Clone());
  EXPECT_EQ(copy->GetTypeCode(), NilTypeCode);
  auto *pool = TPoolAllocation<TNil>::GetExisting();
  ASSERT_NE(pool, nullptr);
  const std::int32_t live = pool->GetLiveCount();
  EXPECT_GE(live, 1);
  copy.reset();
  EXPECT_EQ(pool->GetLiveCount(), live - 1);
}

TEST(VolumeFamily, SettersMarkDerivedDataStale) {
  TBoundingPlanes planes(UnitCubePlaneSet());
  PlaneSetGeometry moved = UnitCubePlaneSet();
  SetCascade(moved, 0, MakeTranslation3x4({-10, 0, 0}), MakeUnitCube());
  planes.SetPlanes(moved);
  Box b;
  EXPECT_TRUE(BoxEqual(planes.ComputeBounds(b), MakeBox(9, -1, -1, 11, 1, 1)));

  TBoundingFrustum frustum(kIdentityMatrix<float, 4>, MakeUnitCube());
  frustum.SetProjection(MakeScalingMatrix(0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(BoxEqual(frustum.ComputeBounds(b), MakeBox(-2, -2, -2, 2, 2, 2)));
  frustum.SetClipBox(MakeBox(0, 0, 0, 1, 1, 1));
  EXPECT_TRUE(BoxEqual(frustum.ComputeBounds(b), MakeBox(0, 0, 0, 2, 2, 2)));
  float clip[6];
  Matrix4x4 inverse;
  frustum.GetProjection(clip, inverse);
  EXPECT_EQ(clip[3], 1.0f);
  EXPECT_EQ(inverse.m[0][0], 2.0f);

  const float local[6] = {0, 0, 0, 2, 2, 2};
  TOBB box(kUnitLocalBox);
  box.SetLocalBox(local);
  EXPECT_TRUE(BoxEqual(box.ComputeBounds(b), MakeBox(0, 0, 0, 2, 2, 2)));
  box.SetPlacement(MakeTranslation3x4({1, 0, 0}));
  EXPECT_TRUE(BoxEqual(box.ComputeBounds(b), MakeBox(1, 0, 0, 3, 2, 2)));
}

TEST(VolumeFamily, ConvenienceQueriesReadOneAnswer) {
  const TAABB box(MakeBox(0, 0, 0, 2, 2, 2));
  EXPECT_TRUE(box.Intersects(MakeBox(1, 1, 1, 3, 3, 3)));
  EXPECT_FALSE(box.Contains(MakeBox(1, 1, 1, 3, 3, 3)));
  EXPECT_TRUE(box.IsContainedBy(MakeBox(-1, -1, -1, 3, 3, 3)));
  EXPECT_TRUE(box.Coincides(MakeBox(0, 0, 0, 2, 2, 2)));
  EXPECT_TRUE(box.Contains(Vector4{1, 1, 1, 1}));
  EXPECT_TRUE(TFullUniverse().Coincides(TFullUniverse()));
  TTestCache cache;
  EXPECT_TRUE(box.BoundsInsideBox(MakeBox(0, 0, 0, 2, 2, 2), &cache));
  EXPECT_EQ(cache.Owner, &box);
  EXPECT_TRUE(cache.BoundsValid);
  EXPECT_FALSE(box.BoundsInsideBox(MakeBox(0, 0, 0, 1, 2, 2), &cache));
}

TEST(VolumeFamily, RacingFirstAllocationsMakeOnePoolPerClass) {
  if (TPoolAllocation<TNil>::GetExisting() != nullptr ||
      TPoolAllocation<TOBB>::GetExisting() != nullptr) {
    GTEST_SKIP() << "the pools already exist in this process";
  }
  Meta::CreateSingletonRegistry();
  const std::size_t before = Meta::RegisteredSingletonCount();
  constexpr int kThreads = 8;
  std::atomic<int> ready{0};
  TNil *nils[kThreads] = {};
  TOBB *boxes[kThreads] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) {
      }
      nils[i] = new TNil();
      boxes[i] = new TOBB(kUnitLocalBox);
    });
  }
  for (std::thread &t : threads) {
    t.join();
  }
  EXPECT_EQ(Meta::RegisteredSingletonCount(), before + 2);
  EXPECT_NE(TPoolAllocation<TNil>::GetExisting(), nullptr);
  EXPECT_NE(TPoolAllocation<TOBB>::GetExisting(), nullptr);
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(boxes[i]) % 16, 0u);
    delete nils[i];
    delete boxes[i];
  }
}

} // namespace
} // namespace Qelvane::BoundingVolume
