// The ".win" reader against files made by the map information writer (changed in place where a
// case needs bytes the writer would not make, the digest refreshed), the layer queries through the
// map information, and the loader's missing-file message.
#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "core/testsupport/TemporaryFolder.h"
#include "ia/GameType.h"
#include "ia/map/LayerBlockWriter.h"
#include "ia/map/MapInfo.h"
#include "ia/map/MapInfoFormat.h"
#include "ia/map/MapInfoWriter.h"
#include "ia/map/NavGraphWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace Qelvane::IA {
namespace {

std::vector<std::uint8_t> CircleLayer(float x, float y, float radius) {
  TLayerBlockWriter writer;
  writer.AddCircle(Vector2{x, y}, radius);
  return writer.Write();
}

class MapInfoFile : public ::testing::Test {
protected:
  void SetUp() override {
    SetGameType(kGameTypeKordane);
    Content.BoundsMin = Vector2{10.0f, 20.0f};
    Content.BoundsMax = Vector2{1000.0f, 2000.0f};
    TNavGraphWriter roads;
    roads.AddPolyline(std::vector<Vector2>{{100, 100}, {500, 100}}, true);
    Content.NavGraphImage = roads.Write();
    for (std::uint32_t layer = 0; layer < TMapInfo::kLayerCount; ++layer) {
      Content.Layers[layer] = CircleLayer(500.0f, 500.0f, 100.0f * static_cast<float>(layer + 1));
    }
    Content.MapPoints = {TMapPoint{10, {1, 2, 3}, {4, 5, 6}}, TMapPoint{0, {7, 8, 9}, {}}};
    Content.SecondaryLayer = MakeZeroCellGrid(2, 2);
  }
  void TearDown() override { SetGameType(0); }

  // The offset of the info block's version word and of the first map point's kind.
  static constexpr std::size_t kVersionAt = MapInfoFormat::kHeaderSize + 4;
  std::size_t FirstPointKindAt(const std::vector<std::uint8_t> &file) const {
    // The points sit before the secondary layer (its length word and bytes) at the end.
    return file.size() - (4 + Content.SecondaryLayer.size()) -
           Content.MapPoints.size() * MapInfoFormat::kMapPointSize;
  }

  TMapInfoFileContent Content;
};

TEST_F(MapInfoFile, AWrittenFileReadsBackWhole) {
  const std::vector<std::uint8_t> file = WriteMapInfoFile(Content);
  TMapInfo info;
  ASSERT_TRUE(info.ReadFromBytes(file.data(), file.size()));
  EXPECT_EQ(info.GetBoundsMin(), (Vector2{10, 20}));
  EXPECT_EQ(info.GetBoundsMax(), (Vector2{1000, 2000}));
  EXPECT_FALSE(info.GetDigest().IsNull());
  ASSERT_NE(info.GetNavGraph(), nullptr);
  EXPECT_EQ(info.GetNavGraph()->GetEdgeCount(), 1);
  // Layers 0, 2, 3 of the tactical family; layer 1 stays empty.
  EXPECT_EQ(info.GetMovementLayer(0)->GetCircles()[0].Radius, 100.0f);
  EXPECT_TRUE(info.GetMovementLayer(1)->IsEmpty());
  EXPECT_EQ(info.GetMovementLayer(2)->GetCircles()[0].Radius, 300.0f);
  EXPECT_EQ(info.GetMovementLayer(3)->GetCircles()[0].Radius, 400.0f);
  EXPECT_EQ(info.GetMovementLayer(4), nullptr);
  ASSERT_EQ(info.GetMapPoints().size(), 2u);
  EXPECT_EQ(info.GetMapPoints()[0].Kind, 10u);
  EXPECT_EQ(info.GetMapPoints()[0].Second, (Vector3{4, 5, 6}));
  EXPECT_EQ(info.GetSecondaryLayer().size(), 16u);
}

TEST_F(MapInfoFile, InfoVersionPointKindAndDigestChecks) {
  struct TCase {
    const char *Name;
    bool Point;
    std::uint32_t Value;
    bool Loads;
  };
  for (const TCase &test : {TCase{"version 6", false, 6, false}, TCase{"version 7", false, 7, true},
                            TCase{"point kind 11", true, 11, false},
                            TCase{"point kind 10", true, 10, true}}) {
    std::vector<std::uint8_t> file = WriteMapInfoFile(Content);
    std::memcpy(file.data() + (test.Point ? FirstPointKindAt(file) : kVersionAt), &test.Value, 4);
    RefreshMapInfoDigest(file);
    TMapInfo info;
    EXPECT_EQ(info.ReadFromBytes(file.data(), file.size()), test.Loads) << test.Name;
  }
  std::vector<std::uint8_t> file = WriteMapInfoFile(Content);
  file.back() ^= 1;
  TMapInfo info;
  EXPECT_FALSE(info.ReadFromBytes(file.data(), file.size())) << "a body changed after the digest";
  file = WriteMapInfoFile(Content);
  file[0] = 'X';
  RefreshMapInfoDigest(file);
  EXPECT_FALSE(info.ReadFromBytes(file.data(), file.size())) << "a wrong magic";
  file = WriteMapInfoFile(Content);
  std::uint32_t length = 16;
  std::memcpy(file.data() + MapInfoFormat::kHeaderSize, &length, 4);
  RefreshMapInfoDigest(file);
  EXPECT_FALSE(info.ReadFromBytes(file.data(), file.size())) << "an info length of 16";
  EXPECT_EQ(info.GetNavGraph(), nullptr) << "nothing half-read is kept";
}

TEST_F(MapInfoFile, TheGameTypeDecidesTheLayersAndDatabaseBlocks) {
  const std::vector<std::uint8_t> tactical = WriteMapInfoFile(Content);
  SetGameType(kGameTypeSettlement);
  const std::vector<std::uint8_t> other = WriteMapInfoFile(Content);
  TMapInfo info;
  EXPECT_TRUE(info.ReadFromBytes(other.data(), other.size()));
  EXPECT_EQ(info.GetMovementLayer(1)->GetCircles()[0].Radius, 200.0f);
  EXPECT_TRUE(info.GetMovementLayer(2)->IsEmpty());
  EXPECT_FALSE(TMapInfo().ReadFromBytes(tactical.data(), tactical.size()));
  SetGameType(kGameTypeKordane);
  EXPECT_FALSE(TMapInfo().ReadFromBytes(other.data(), other.size()));
  EXPECT_TRUE(TMapInfo().ReadFromBytes(tactical.data(), tactical.size()));
}

TEST_F(MapInfoFile, AnEmptyDatabaseBlockIsFollowedAtOnceByTheNextSection) {
  // Layer 3 gets two spare bytes, so the database blocks start off a multiple of 4.
  Content.Layers[3].resize(Content.Layers[3].size() + 2, 0);
  std::vector<std::uint8_t> file = WriteMapInfoFile(Content);
  TMapInfo info;
  EXPECT_TRUE(info.ReadFromBytes(file.data(), file.size()));
  EXPECT_EQ(info.GetMapPoints().size(), 2u);
  // A database block with content cannot be checked yet, so it fails the load.
  const std::size_t firstDatabase = FirstPointKindAt(file) - 8 - 8;
  std::uint32_t length = 0;
  std::memcpy(&length, file.data() + firstDatabase, 4);
  ASSERT_EQ(length, 0u);
  length = 4;
  std::memcpy(file.data() + firstDatabase, &length, 4);
  RefreshMapInfoDigest(file);
  EXPECT_FALSE(info.ReadFromBytes(file.data(), file.size()));
}

TEST_F(MapInfoFile, ForgedLayerBlocksFailTheLoad) {
  const std::vector<std::uint8_t> good = CircleLayer(0.0f, 0.0f, 10.0f);
  MapInfoFormat::TLayerBlockHeader header;
  std::memcpy(&header, good.data(), sizeof(header));
  struct TMutation {
    const char *Name;
    std::size_t At;
    std::uint32_t Value;
    std::size_t Size;
  };
  const std::size_t node = header.NodeOffset;
  const std::vector<TMutation> mutations = {
      {"version 2", 0, 2, 4},
      {"more circles than nodes", 8, 2, 4},
      {"node array outside", 20, 0x7FFFFFF0, 4},
      {"neighbour list outside", 24, static_cast<std::uint32_t>(good.size() + 2), 4},
      {"neighbour count past the list", 12, 1000, 4},
      {"a run starting past the list", node + 12, 5, 2},
      {"tree root outside", 32, static_cast<std::uint32_t>(good.size()), 4},
      {"a leaf index at the circle count", header.TreeOffset + 2, 1, 2},
      {"a radius that is not a number", node + 8, 0x7FC00000u, 4},
  };
  for (const TMutation &mutation : mutations) {
    std::vector<std::uint8_t> bad = good;
    std::memcpy(bad.data() + mutation.At, &mutation.Value, mutation.Size);
    TLayerGraph graph;
    EXPECT_FALSE(graph.Bind(bad.data(), bad.size())) << mutation.Name;
    Content.Layers[2] = bad;
    const std::vector<std::uint8_t> file = WriteMapInfoFile(Content);
    EXPECT_FALSE(TMapInfo().ReadFromBytes(file.data(), file.size())) << mutation.Name;
  }
  // A tree 32 levels deep: a chain of inner nodes whose right children are one shared empty leaf.
  std::vector<std::uint8_t> deep(good.begin(), good.begin() + header.TreeOffset);
  for (std::uint32_t level = 0; level < 32; ++level) {
    const std::size_t at = deep.size();
    deep.resize(at + MapInfoFormat::kTreeInnerSize);
    const std::uint32_t words = (32 - level - 1) * 3;
    const std::uint16_t h = static_cast<std::uint16_t>(1u | ((words >> 15) << 1));
    const std::uint16_t w = static_cast<std::uint16_t>((words & 0x7FFFu) << 1);
    const float reach = 100.0f;
    std::memcpy(deep.data() + at, &h, 2);
    std::memcpy(deep.data() + at + 2, &w, 2);
    std::memcpy(deep.data() + at + 4, &reach, 4);
    std::memcpy(deep.data() + at + 8, &reach, 4);
  }
  deep.resize(deep.size() + 4, 0);
  TLayerGraph graph;
  EXPECT_FALSE(graph.Bind(deep.data(), deep.size())) << "32 levels";
  // 31 levels are allowed: drop the first inner node by starting the tree one node later.
  std::vector<std::uint8_t> shallower = deep;
  const std::uint32_t root = header.TreeOffset + MapInfoFormat::kTreeInnerSize;
  std::memcpy(shallower.data() + 32, &root, 4);
  EXPECT_TRUE(graph.Bind(shallower.data(), shallower.size()));
  EXPECT_EQ(graph.FindFirstContainingDisk(Vector2{0.0f, 0.0f}), TLayerGraph::kNoNode)
      << "only empty leaves";
}

TEST_F(MapInfoFile, LayerQueriesClampAndMoveOntoTheLayer) {
  const std::vector<std::uint8_t> file = WriteMapInfoFile(Content);
  TMapInfo info;
  ASSERT_TRUE(info.ReadFromBytes(file.data(), file.size()));
  // Layer 0: a circle of radius 100 at (500, 500); bounds (10, 20) to (1000, 2000).
  EXPECT_TRUE(info.IsValidPosition(0, Vector3{550, 500, 7}));
  EXPECT_FALSE(info.IsValidPosition(0, Vector3{700, 500, 7}));
  EXPECT_FALSE(info.IsValidPosition(1, Vector3{500, 500, 0})) << "an unused layer is empty";
  const Vector3 moved = info.GetNearestValidPosition(0, Vector3{5000, 500, 7});
  EXPECT_FLOAT_EQ(moved.x, 590.0f);
  EXPECT_FLOAT_EQ(moved.y, 500.0f);
  EXPECT_EQ(moved.z, 7.0f);
  EXPECT_EQ(info.GetNearestValidPositionZ0(0, Vector3{5000, 500, 7}).z, 0.0f);
  // The nearer of the two moved points: (700, 500) moves to (590, 500), (500, 300) to
  // (500, 410); the first is nearer to (700, 500).
  EXPECT_FLOAT_EQ(info.GetNearestOfTwo(0, Vector3{700, 500, 3}, Vector3{500, 300, 0}).x, 590.0f);
  EXPECT_EQ(info.GetNearestOfTwo(0, Vector3{550, 500, 3}, Vector3{}), (Vector3{550, 500, 3}));
  EXPECT_TRUE(info.TestSegment(0, Vector3{450, 500, 0}, Vector3{550, 500, 0}));
  EXPECT_FALSE(info.TestSegment(0, Vector3{450, 500, 0}, Vector3{700, 500, 0}));
  EXPECT_FALSE(info.TestSegment(0, Vector3{700, 500, 0}, Vector3{450, 500, 0}))
      << "walked from off the layer";
  EXPECT_TRUE(info.TestSegment(0, Vector3{550, 500, 0}, Vector3{450, 500, 0}, true));
  EXPECT_TRUE(info.TestRadius(0, Vector3{500, 500, 0}, 50.0f));
  EXPECT_FALSE(info.TestRadius(0, Vector3{500, 500, 0}, 150.0f));
  const Vector3 a{450, 450, 0}, b{550, 450, 0}, c{550, 550, 0}, d{450, 550, 0};
  EXPECT_TRUE(info.TestQuad(0, a, b, c, d));
  // A corner beyond the bounds' lower x.
  EXPECT_FALSE(info.TestQuad(0, Vector3{5, 450, 0}, b, c, d));
  // Bounds: the minimum wins on a degenerate box; clamps go to the border.
  EXPECT_EQ(info.ClampToBounds(Vector3{-5, 5000, 1}), (Vector3{10, 2000, 1}));
  EXPECT_EQ(info.ClampToBoundsWithMargin(Vector3{-5, 5000, 1}, 10), (Vector3{20, 1990, 1}));
  EXPECT_EQ(info.ClampToBoundsWithMargin(Vector3{0, 0, 0}, 5000).x, 5010.0f);
  EXPECT_TRUE(info.IsInsideBounds(Vector3{10, 2000, 0}));
  EXPECT_FALSE(info.IsInsideBounds(Vector3{9, 2000, 0}));
  EXPECT_EQ(info.GetNearestNavGraphPoint(Vector3{300, 150, 9}), (Vector3{300, 100, 0}));
}

TEST_F(MapInfoFile, LoadFileReadsTheWinBesideTheMapAndWarnsWhenItIsMissing) {
  TestSupport::MessageBoxCapture boxes;
  TestSupport::TemporaryFolder folder;
  TVirtualFileSystem files;
  files.Mount(TMountAliasToken("DATASMAP"),
              new TFileSystemComponentRealDisk(TQelString<char>(folder.Path().c_str()), false));
  EXPECT_EQ(TMapInfo::LoadFile(TFileName("DATASMAP:Battle.map")), nullptr);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Requests()[0].caption.find(u"Quit game ?"), std::u16string::npos);
  EXPECT_EQ(boxes.Requests()[0].text.rfind(u"Le fichier map info : ", 0), 0u);
  EXPECT_NE(boxes.Requests()[0].text.find(u"Battle.win n'existe pas"), std::u16string::npos);

  const std::vector<std::uint8_t> file = WriteMapInfoFile(Content);
  std::ofstream(folder.Path() + "/Battle.win", std::ios::binary)
      .write(reinterpret_cast<const char *>(file.data()), static_cast<std::streamsize>(file.size()));
  std::unique_ptr<TMapInfo> info = TMapInfo::LoadFile(TFileName("DATASMAP:Battle.map"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetBoundsMax(), (Vector2{1000, 2000}));
  EXPECT_EQ(boxes.Count(), 1u);
}

} // namespace
} // namespace Qelvane::IA
