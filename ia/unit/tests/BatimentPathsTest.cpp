// A building's traffic polylines: loaded from compiled data, their outline, their placement in
// the world, and the radius a building takes from its first by-pass polyline.
#include "ia/unit/BatimentPaths.h"
#include "ia/unit/tests/UnitTestData.h"
#include "reflection/rtti/MetaClass.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

class BatimentPathsData : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(Data.IsLoaded()); }
  refptr<TBatimentPaths> Named(const char *name) const {
    return Data.Named<TBatimentPaths>((TQelString<char>("$/Tests/BatimentPaths/") + name).c_str());
  }
  UnitTest::UnitTestData Data{"BatimentPaths"};
};

TEST_F(BatimentPathsData, TheOutlineBoundsTheFirstByPassPolyline) {
  const refptr<TBatimentPaths> paths = Named("TestBuildingPaths");
  ASSERT_NE(paths, nullptr);
  EXPECT_EQ(paths->Radius, 12.5f);
  EXPECT_EQ(paths->GetList(TBatimentPaths::EList::ByPass).size(), 2u);
  EXPECT_EQ(paths->GetOutline(),
            (TBatimentPaths::TPolyline{{0, -3, 0}, {0, 1, 0}, {4, 1, 0}, {4, -3, 0}}));
  EXPECT_EQ(paths->GetByPassPointCount(), 3u);
  // The farthest point from the centre is (4, 1): sqrt(17).
  ASSERT_TRUE(paths->GetByPassRadius().has_value());
  EXPECT_FLOAT_EQ(*paths->GetByPassRadius(), 4.1231055f);

  const refptr<TBatimentPaths> empty = Named("EmptyByPassPaths");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->GetOutline().empty());
  EXPECT_EQ(empty->GetByPassPointCount(), 0u);
  EXPECT_EQ(empty->GetByPassRadius(), 0.0f);
  EXPECT_EQ(empty->GetFactoryEntryFirstPoint(Vector3{5, 5, 5}, Vector3{1, 0, 0}),
            (Vector3{0, 0, 0}));
}

TEST_F(BatimentPathsData, PolylinesArePlacedAtTheBuildingsPositionAndDirection) {
  const refptr<TBatimentPaths> paths = Named("TestBuildingPaths");
  ASSERT_NE(paths, nullptr);
  // A quarter turn: (x, y) goes to (-y, x), then moves to the position at its height.
  const Vector3 position{100, 200, 7};
  const Vector3 quarter{0, 1, 0};
  evector<TBatimentPaths::TPolyline> vision;
  paths->GetPlacedPolylines(TBatimentPaths::EList::Vision, vision, position, quarter);
  ASSERT_EQ(vision.size(), 2u);
  EXPECT_EQ(vision[0], (TBatimentPaths::TPolyline{{100, 201, 7}}));
  EXPECT_EQ(vision[1], (TBatimentPaths::TPolyline{{98, 200, 7}, {97, 203, 7}}));
  EXPECT_EQ(paths->GetPlacedVision(1, position, quarter), vision[1]);
  EXPECT_TRUE(paths->GetPlacedVision(2, position, quarter).empty());
  EXPECT_EQ(paths->GetFactoryEntryFirstPoint(position, quarter), (Vector3{98, 201, 7}));
  EXPECT_EQ(paths->GetFactoryEntryLastPoint(position, quarter), (Vector3{94, 205, 7}));
  EXPECT_EQ(paths->GetFactoryExitFirstPoint(position, quarter), (Vector3{0, 0, 0}));
  EXPECT_EQ(paths->GetFactoryExitLastPoint(position, quarter), (Vector3{0, 0, 0}));
  EXPECT_EQ(paths->GetPlacedOutline(position, quarter),
            (TBatimentPaths::TPolyline{{103, 200, 7}, {99, 200, 7}, {99, 204, 7}, {103, 204, 7}}));
  evector<TBatimentPaths::TPolyline> runway;
  paths->GetPlacedPolylines(TBatimentPaths::EList::Runway, runway, position, quarter);
  EXPECT_TRUE(runway.empty());
}

TEST(BatimentPaths, WithoutByPassThereIsNoOutlineNorRadius) {
  refptr<TBatimentPaths> paths(
      static_cast<TBatimentPaths *>(TBatimentPaths::StaticMetaClass()->CreateInstance()));
  paths->QelLoaded(nullptr);
  EXPECT_TRUE(paths->GetOutline().empty());
  EXPECT_FALSE(paths->GetByPassPointCount().has_value());
  EXPECT_FALSE(paths->GetByPassRadius().has_value());
}

} // namespace
} // namespace Qelvane::IA
