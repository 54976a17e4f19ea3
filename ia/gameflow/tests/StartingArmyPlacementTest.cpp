// Where the armies of a new battle stand: around their side's starting point, nearest first,
// facing the middle of the map, inside the map, on the ground layers and apart from each other.
#include "ia/gameflow/StartingArmyPlacement.h"

#include "ia/map/LayerBlockWriter.h"
#include "ia/map/MapInfoWriter.h"
#include "ia/world/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Qelvane::IA {
namespace {

constexpr float kSpacing = TStartingArmyPlacement::kSlotSpacing;

float Distance(const Vector2 &a, const Vector2 &b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// Every two slots of the list stand a spacing apart at least (a hair less for float steps).
void ExpectApart(const std::vector<Vector2> &slots) {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    for (std::size_t j = i + 1; j < slots.size(); ++j) {
      EXPECT_GE(Distance(slots[i], slots[j]), kSpacing * 0.999f) << i << " " << j;
    }
  }
}

// The default map: a square of 51200 without layers.
TEST(StartingArmyPlacement, ArmiesStandAroundTheirPointsInsideTheMapAndApart) {
  WorldTest::WorldScope scope;
  TStartingArmyPlacement placement(*scope.World);
  const Vector2 west{4000.0f, 25600.0f};
  const Vector2 east{47200.0f, 25600.0f};
  const std::vector<Vector2> first = placement.Place(west, 50);
  const std::vector<Vector2> second = placement.Place(east, 50);
  ASSERT_EQ(first.size(), 50u);
  ASSERT_EQ(second.size(), 50u);
  // The first unit stands on the point, the next one a row ahead of it, towards the middle.
  EXPECT_EQ(first[0], west);
  EXPECT_EQ(first[1], (Vector2{west.x + kSpacing, west.y}));
  EXPECT_EQ(second[1], (Vector2{east.x - kSpacing, east.y}));
  std::vector<Vector2> all = first;
  all.insert(all.end(), second.begin(), second.end());
  ExpectApart(all);
  for (const Vector2 &slot : all) {
    EXPECT_TRUE(placement.IsGround(slot));
    EXPECT_GE(slot.x, kSpacing / 2);
    EXPECT_LE(slot.x, 51200.0f - kSpacing / 2);
  }
  // Each army keeps to its own side of the map: a compact body around its point.
  for (const Vector2 &slot : first) {
    EXPECT_LT(Distance(slot, west), 6 * kSpacing);
  }
  for (const Vector2 &slot : second) {
    EXPECT_LT(Distance(slot, east), 6 * kSpacing);
  }
}

TEST(StartingArmyPlacement, APointOffTheMapOrTakenMovesTheArmyOntoFreeGround) {
  WorldTest::WorldScope scope;
  TStartingArmyPlacement placement(*scope.World);
  const std::vector<Vector2> outside = placement.Place(Vector2{-3000.0f, -2000.0f}, 12);
  for (const Vector2 &slot : outside) {
    EXPECT_TRUE(placement.IsGround(slot)) << slot.x << " " << slot.y;
  }
  // A second army on the same point fills the ground around the first.
  const std::vector<Vector2> same = placement.Place(Vector2{-3000.0f, -2000.0f}, 12);
  std::vector<Vector2> all = outside;
  all.insert(all.end(), same.begin(), same.end());
  ExpectApart(all);
}

// A map whose ground layers cover only a disc in the middle: armies stand on it.
TEST(StartingArmyPlacement, ArmiesStandOnTheGroundLayersOnly) {
  WorldTest::WorldScope scope;
  TMapInfoFileContent content;
  content.BoundsMax = Vector2{40000.0f, 40000.0f};
  TLayerBlockWriter disc;
  disc.AddCircle(Vector2{20000.0f, 20000.0f}, 8000.0f);
  for (std::uint32_t layer : {0u, 2u, 3u}) {
    content.Layers[layer] = disc.Write();
  }
  const std::vector<std::uint8_t> file = WriteMapInfoFile(content);
  ASSERT_TRUE(scope.World->GetMapInfo().ReadFromBytes(file.data(), file.size()));
  TStartingArmyPlacement placement(*scope.World);
  EXPECT_FALSE(placement.IsGround(Vector2{5000.0f, 20000.0f}));
  EXPECT_TRUE(placement.IsGround(Vector2{20000.0f, 20000.0f}));
  const std::vector<Vector2> slots = placement.Place(Vector2{5000.0f, 20000.0f}, 20);
  ASSERT_EQ(slots.size(), 20u);
  ExpectApart(slots);
  for (const Vector2 &slot : slots) {
    EXPECT_LE(Distance(slot, Vector2{20000.0f, 20000.0f}), 8000.0f) << slot.x << " " << slot.y;
  }
}

} // namespace
} // namespace Qelvane::IA
