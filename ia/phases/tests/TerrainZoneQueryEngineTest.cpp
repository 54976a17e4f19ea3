#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "core/testsupport/TemporaryFolder.h"
#include "ia/phases/TriangleTerrainZoneQueryEngine.h"
#include "ia/phases/ZoneMeshWriter.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>

namespace Qelvane::IA {
namespace {

constexpr float kMax = std::numeric_limits<float>::max();

// Terrain codes of the zone bits used here.
constexpr std::int32_t kCodeMask1 = 6;
constexpr std::int32_t kCodeMask8 = 18;
constexpr std::int32_t kCodeMask1024 = 46;
constexpr std::int32_t kCodeMask2048 = 50;

std::vector<Vector2> Rectangle(float x0, float y0, float x1, float y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

class ZoneEngineTest : public ::testing::Test {
protected:
  // Loads the writer's mesh into a fresh engine.
  TTriangleTerrainZoneQueryEngine &Load(const TZoneMeshWriter &writer) {
    Engine.reset();
    Engine = std::make_unique<TTriangleTerrainZoneQueryEngine>();
    const std::vector<std::uint8_t> bytes = writer.Write();
    EXPECT_EQ(Engine->LoadZoneMeshFromMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size())),
              0);
    return *Engine;
  }
  std::uint32_t ZoneAt(float x, float y, std::uint32_t mask = kAllTerrainZones) const {
    std::uint32_t zone = 123;
    Engine->GetZoneAt(zone, Vector2{x, y}, mask);
    return zone;
  }
  TZoneRunList Runs(float x, float y, float length, Vector2 *normal = nullptr) const {
    TZoneRunList runs;
    TTerrainSegment segment;
    segment.Origin = Vector2{x, y};
    segment.Direction = Vector2{1.0f, 0.0f};
    segment.Length = length;
    Engine->TraverseSegment(runs, segment, kAllTerrainZones, normal);
    return runs;
  }

  std::unique_ptr<TTriangleTerrainZoneQueryEngine> Engine;
};

std::vector<TZoneRun> AsVector(const TZoneRunList &runs) {
  return std::vector<TZoneRun>(runs.begin(), runs.end());
}

// Zones exactly, ends to a few units in the last place (the engine multiplies by the inverse).
void ExpectRuns(const TZoneRunList &runs, const std::vector<TZoneRun> &expected) {
  ASSERT_EQ(runs.size(), expected.size());
  for (std::uint32_t i = 0; i < runs.size(); ++i) {
    EXPECT_FLOAT_EQ(runs[i].End, expected[i].End) << i;
    EXPECT_EQ(runs[i].Zone, expected[i].Zone) << i;
  }
}

TEST_F(ZoneEngineTest, PointsTakeTheZoneOfTheirTriangle) {
  TZoneMeshWriter writer;
  writer.AddText("abc");
  writer.AddVertex({0, 0});
  writer.AddVertex({0, 10});
  writer.AddVertex({10, 0});
  writer.AddTriangle(0, 1, 2, kCodeMask1);
  Load(writer);
  EXPECT_EQ(ZoneAt(2, 2), 1u);
  EXPECT_EQ(ZoneAt(2, 2, 2), 0u) << "a mask without the zone";
  EXPECT_EQ(ZoneAt(6, 6), 0u);
  EXPECT_EQ(ZoneAt(-20, 2), 0u) << "outside the box";
  EXPECT_EQ(Engine->GetTexts().size(), 1u);
  // The box is grown by one unit on every side.
  EXPECT_EQ(Engine->GetBounds().min.x, -1.0f);
  EXPECT_EQ(Engine->GetBounds().max.y, 11.0f);
}

TEST_F(ZoneEngineTest, OnlyCodesWithBitOneOtherThanTwoAreKept) {
  TZoneMeshWriter writer;
  for (std::int32_t code : {2, 4, 8, 62, kCodeMask1}) {
    writer.AddConvexPolygon({{0, 0}, {0, 10}, {10, 0}}, code);
  }
  Load(writer);
  ASSERT_EQ(Engine->GetTriangleCount(), 2u) << "62 and 6 are kept";
  EXPECT_EQ(Engine->GetZoneMaskOfTriangle(0), 0u) << "62 names no zone bit";
  EXPECT_EQ(Engine->GetZoneMaskOfTriangle(1), 1u);
  EXPECT_EQ(ZoneAt(2, 2), 1u);
}

TEST_F(ZoneEngineTest, SharedEdgeBelongsToNeitherTriangle) {
  TZoneMeshWriter writer;
  writer.AddConvexPolygon(Rectangle(0, 0, 10, 10), kCodeMask1);
  Load(writer);
  EXPECT_EQ(ZoneAt(2, 2), 1u);
  EXPECT_EQ(ZoneAt(8, 8), 1u);
  EXPECT_EQ(ZoneAt(5, 5), 0u) << "on the diagonal both triangles share";
  EXPECT_EQ(ZoneAt(0, 5), 0u) << "on the outline";
}

TEST_F(ZoneEngineTest, OverlapsGoByPriorityThenByListOrder) {
  struct Case {
    std::int32_t first, second;
    std::uint32_t mask, expected;
  };
  const Case cases[] = {
      {kCodeMask8, kCodeMask1, kAllTerrainZones, 1},   {kCodeMask1, kCodeMask8, kAllTerrainZones, 1},
      {kCodeMask1024, kCodeMask2048, kAllTerrainZones, 2048},
      {kCodeMask2048, kCodeMask1024, kAllTerrainZones, 1024},
      {kCodeMask8, kCodeMask1, 8, 8}, // the best remaining zone, not 0
  };
  for (const Case &c : cases) {
    TZoneMeshWriter writer;
    writer.AddConvexPolygon(Rectangle(0, 0, 10, 10), c.first);
    writer.AddConvexPolygon(Rectangle(2, 2, 8, 8), c.second);
    Load(writer);
    EXPECT_EQ(ZoneAt(4, 3, c.mask), c.expected) << c.first << " then " << c.second;
    std::uint32_t batch[3] = {};
    const Vector2 points[3] = {{4, 3}, {4.5f, 3}, {1, 9}};
    Engine->GetZonesAt(batch, points, 3, c.mask);
    EXPECT_EQ(batch[0], c.expected);
    EXPECT_EQ(batch[1], c.expected);
  }
}

TEST_F(ZoneEngineTest, SegmentRunsMergeCloseStretchesAndEndOpenOnlyPastTheGap) {
  TZoneMeshWriter writer;
  writer.AddConvexPolygon(Rectangle(100, -50, 200, 50), kCodeMask1);
  writer.AddConvexPolygon(Rectangle(208, -50, 300, 50), kCodeMask1);
  writer.AddConvexPolygon(Rectangle(400, -50, 500, 50), kCodeMask1);
  writer.AddVertex({1000, 100});
  Load(writer);
  // 5 units past the second forest: no trailing open run; the 8-unit gap is absorbed.
  ExpectRuns(Runs(0, 0, 305), {{100.0f / 305.0f, 0}, {300.0f / 305.0f, 1}});
  ExpectRuns(Runs(0, 0, 315), {{100.0f / 315.0f, 0}, {300.0f / 315.0f, 1}, {1.0f, 0}});
  // A gap of 100 is open ground.
  ExpectRuns(Runs(0, 0, 600), {
                {100.0f / 600.0f, 0}, {300.0f / 600.0f, 1}, {400.0f / 600.0f, 0},
                {500.0f / 600.0f, 1}, {1.0f, 0}});
  Vector2 normal{9, 9};
  Runs(0, 0, 600, &normal);
  EXPECT_FLOAT_EQ(normal.x, -1.0f) << "outward normal of the entry edge";
  EXPECT_FLOAT_EQ(normal.y, 0.0f);
  Runs(150, 0, 20, &normal);
  EXPECT_EQ(normal.x, 0.0f) << "starts inside";
  ExpectRuns(Runs(150, 0, 20), {{1.0f, 1}});
}

TEST_F(ZoneEngineTest, SegmentOverlapsKeepTheHigherPriority) {
  TZoneMeshWriter writer;
  // A town (mask 2048, priority 9) inside a forest (mask 1): the forest resumes after it.
  writer.AddConvexPolygon(Rectangle(100, -50, 400, 50), kCodeMask1);
  writer.AddConvexPolygon(Rectangle(200, -50, 300, 50), kCodeMask2048);
  Load(writer);
  ExpectRuns(Runs(0, 0, 500), {{0.2f, 0}, {0.4f, 1}, {0.6f, 2048}, {0.8f, 1}, {1.0f, 0}});
}

TEST_F(ZoneEngineTest, FreeBoxes) {
  TZoneMeshWriter writer;
  writer.AddConvexPolygon(Rectangle(0, 0, 10, 10), kCodeMask1);
  writer.AddVertex({2558, 2558}); // cells of 10 x 10 units over the grown box
  Load(writer);
  TTerrainFreeBox box;
  Engine->GetFreeBox(box, Vector2{5, 5}, kAllTerrainZones, 0.0f);
  EXPECT_EQ(box.Min.x, kMax) << "the point's own cell holds the zone: empty box";
  EXPECT_EQ(box.Max.x, -kMax);
  Engine->GetFreeBox(box, Vector2{5, 5}, 2, 0.0f);
  EXPECT_LT(box.Min.x, box.Max.x) << "another zone's mask";
  Engine->GetFreeBox(box, Vector2{1500, 1500}, kAllTerrainZones, 100.0f);
  // Cell (150, 150) of 10-unit cells from -1: the 31 x 31 square, widened by 0.1, shrunk by 100.
  EXPECT_FLOAT_EQ(box.Min.x, -1.0f + 10.0f * 135 - 0.1f + 100.0f);
  EXPECT_FLOAT_EQ(box.Max.y, -1.0f + 10.0f * 166 + 0.1f - 100.0f);
  EXPECT_EQ(box.Min.w, 1.0f);
  // Just outside the mesh's extent is inside the grown box; further out gives a half-plane.
  Engine->GetFreeBox(box, Vector2{-0.5f, 1500}, kAllTerrainZones, 0.0f);
  EXPECT_GT(box.Min.x, -kMax);
  Engine->GetFreeBox(box, Vector2{-1.5f, 1500}, kAllTerrainZones, 0.0f);
  EXPECT_EQ(box.Min.x, -kMax);
  EXPECT_EQ(box.Max.x, -1.0f);
  EXPECT_EQ(box.Max.y, kMax);
  Engine->GetFreeBox(box, Vector2{1500, 3000}, kAllTerrainZones, 0.0f);
  EXPECT_EQ(box.Min.y, 2559.0f) << "above the box";
}

TEST_F(ZoneEngineTest, CellsWithTheSameTrianglesShareOneList) {
  TZoneMeshWriter writer;
  writer.AddConvexPolygon(Rectangle(0, 0, 1000, 1000), kCodeMask1);
  Load(writer);
  EXPECT_EQ(Engine->GetCell(100, 10), Engine->GetCell(10, 100)) << "both hold triangles 0 and 1";
  EXPECT_LT(Engine->CountDistinctCellLists(), 8u);
}

TEST_F(ZoneEngineTest, AMissingMeshWarnsAndLeavesDefaultTerrain) {
  TestSupport::MessageBoxCapture boxes;
  TestSupport::TemporaryFolder folder;
  TVirtualFileSystem fileSystem;
  fileSystem.Mount(TMountAliasToken("DATASMAP"),
                   new TFileSystemComponentRealDisk(TQelString<char>(folder.Path().c_str()), false));
  Engine = std::make_unique<TTriangleTerrainZoneQueryEngine>();
  EXPECT_FALSE(Engine->LoadZoneMesh());
  ASSERT_EQ(boxes.Count(), 1u);
  const Platform::MessageBoxRequest box = boxes.Requests()[0];
  EXPECT_NE(box.caption.find(u"Quit game ?"), std::u16string::npos);
  EXPECT_EQ(box.icon, 16u);
  EXPECT_EQ(box.buttons, 7u);
  EXPECT_EQ(box.text.rfind(u"Les nouvelles infos g\u00e9om\u00e9triques", 0), 0u);
  EXPECT_EQ(ZoneAt(0, 0), 0u);
  ExpectRuns(Runs(0, 0, 100), {{1.0f, 0}});
  TTerrainFreeBox freeBox;
  Engine->GetFreeBox(freeBox, Vector2{0, 0}, kAllTerrainZones, 100.0f);
  EXPECT_EQ(freeBox.Min.x, -kMax) << "a half-plane";
  EXPECT_EQ(freeBox.Max.x, kMax);

  // Once the map carries the file, the same call reads it.
  TZoneMeshWriter writer;
  writer.AddConvexPolygon({{0, 0}, {0, 10}, {10, 0}}, kCodeMask1);
  const std::vector<std::uint8_t> bytes = writer.Write();
  ASSERT_TRUE(folder.WriteFile("Surfaces/Zones.mesh",
                               std::string_view(reinterpret_cast<const char *>(bytes.data()),
                                                bytes.size())));
  EXPECT_TRUE(Engine->LoadZoneMesh());
  EXPECT_EQ(ZoneAt(2, 2), 1u);
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(ZoneEngineTest, TheEngineIsTheSingletonWhileItLives) {
  Engine = std::make_unique<TTriangleTerrainZoneQueryEngine>();
  EXPECT_EQ(TTerrainZoneQueryEngine::GetInstance(), Engine.get());
  Engine.reset();
  EXPECT_EQ(TTerrainZoneQueryEngine::GetInstance(), nullptr);
}

// A seeded map of overlapping triangles of every zone: the vector path and the scalar path give
// the same answers, in the same order, for points, point batches and segments.
TEST_F(ZoneEngineTest, VectorPathEqualsScalarPath) {
  std::mt19937 random(51);
  std::uniform_real_distribution<float> coordinate(0.0f, 2000.0f);
  std::uniform_real_distribution<float> offset(-120.0f, 120.0f);
  TZoneMeshWriter writer;
  for (int i = 0; i < 400; ++i) {
    const Vector2 a{coordinate(random), coordinate(random)};
    const Vector2 b{a.x + offset(random), a.y + offset(random)};
    const Vector2 c{a.x + offset(random), a.y + offset(random)};
    const std::int32_t code = 6 + 4 * static_cast<std::int32_t>(random() % 15);
    try {
      writer.AddConvexPolygon({a, b, c}, code);
    } catch (const std::invalid_argument &) {
    }
  }
  Load(writer);
  constexpr int kCount = 100000;
  std::vector<Vector2> points(kCount);
  for (Vector2 &p : points) {
    p = Vector2{coordinate(random), coordinate(random)};
  }
  // Runs of close points share cells in the batch form.
  for (int i = 1; i < kCount; i += 3) {
    points[static_cast<std::size_t>(i)] =
        Vector2{points[static_cast<std::size_t>(i - 1)].x + 0.5f, points[static_cast<std::size_t>(i - 1)].y};
  }
  const std::uint32_t masks[] = {kAllTerrainZones, 1 | 8 | 1024, 2048};
  for (std::uint32_t mask : masks) {
    std::vector<std::uint32_t> vector(kCount), batch(kCount), scalar(kCount);
    Engine->SetScalarPointTests(false);
    for (int i = 0; i < kCount; ++i) {
      Engine->GetZoneAt(vector[static_cast<std::size_t>(i)], points[static_cast<std::size_t>(i)], mask);
    }
    Engine->GetZonesAt(batch.data(), points.data(), kCount, mask);
    Engine->SetScalarPointTests(true);
    for (int i = 0; i < kCount; ++i) {
      Engine->GetZoneAt(scalar[static_cast<std::size_t>(i)], points[static_cast<std::size_t>(i)], mask);
    }
    EXPECT_EQ(vector, scalar);
    EXPECT_EQ(batch, scalar);
    if (mask == kAllTerrainZones) {
      EXPECT_GT(std::count_if(scalar.begin(), scalar.end(), [](std::uint32_t z) { return z != 0; }),
                kCount / 100)
          << "the map has zones to find";
    }
  }
  std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
  std::uniform_real_distribution<float> length(0.0f, 400.0f);
  for (int i = 0; i < kCount; ++i) {
    const float a = angle(random);
    TTerrainSegment segment;
    segment.Origin = points[static_cast<std::size_t>(i)];
    segment.Direction = Vector2{std::cos(a), std::sin(a)};
    segment.Length = length(random);
    TZoneRunList vectorRuns, scalarRuns;
    Vector2 vectorNormal{}, scalarNormal{};
    Engine->SetScalarPointTests(false);
    Engine->TraverseSegment(vectorRuns, segment, kAllTerrainZones, &vectorNormal);
    Engine->SetScalarPointTests(true);
    Engine->TraverseSegment(scalarRuns, segment, kAllTerrainZones, &scalarNormal);
    ASSERT_EQ(AsVector(vectorRuns), AsVector(scalarRuns)) << i;
    ASSERT_EQ(vectorNormal.x, scalarNormal.x);
    ASSERT_EQ(vectorNormal.y, scalarNormal.y);
  }
}

} // namespace
} // namespace Qelvane::IA
