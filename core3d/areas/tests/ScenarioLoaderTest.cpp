// The scenario file: its layout as the writer lays it out, the digest, headers and sections, the
// chunk versions, cut and refused chunks, the game-design block, and the load through the
// virtual file system.
#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "core/runtime/FileName.h"
#include "core/runtime/MD5Digest.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "core/testsupport/TemporaryFolder.h"
#include "core3d/areas/AreaColor.h"
#include "core3d/areas/ScenarioFormat.h"
#include "core3d/areas/tests/ScenarioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Qelvane::AreasTest {
namespace {

// Offsets of a version-2 file of one manager.
constexpr std::size_t VersionOffset = 32;
constexpr std::size_t FirstChunkOffset = 60;
// Of a version-1 file.
constexpr std::size_t FirstChunkOffsetVersion1 = 44;

std::vector<unsigned char> Chunk(const TScenarioAreaRecord &area) {
  return TScenarioWriter::WriteAreaChunk(area);
}

TEST(ScenarioWriter, LaysOutTheHeaderDigestAndStrings) {
  const std::vector<unsigned char> bytes = FileWith({SquareArea(0, "west", 0, 0)});
  ASSERT_GT(bytes.size(), FirstChunkOffset);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 10), "SCENARIO\r\n");
  EXPECT_EQ(bytes.size() % 4, 0u);
  std::vector<unsigned char> digested(bytes.begin(), bytes.begin() + 10);
  digested.insert(digested.end(), bytes.begin() + 28, bytes.end());
  const MD5Digest digest = ComputeMD5(digested.data(), digested.size());
  EXPECT_EQ(0, std::memcmp(digest.Bytes, bytes.data() + 10, 16));
  EXPECT_EQ(ReadWordAt(bytes, VersionOffset), 2u);
  EXPECT_EQ(ReadWordAt(bytes, 40), MakeContainerTag("AREA"));
  EXPECT_EQ(ReadWordAt(bytes, 52), 1u); // one manager
  EXPECT_EQ(ReadWordAt(bytes, 56), 1u); // one area

  // A string of 5 bytes takes 12 (length, text, 3 padding bytes); 4 bytes take 8.
  const std::vector<unsigned char> five = Chunk(SquareArea(0, "abcde", 0, 0));
  const std::vector<unsigned char> four = Chunk(SquareArea(0, "abcd", 0, 0));
  const std::vector<unsigned char> none = Chunk(SquareArea(0, "", 0, 0));
  EXPECT_EQ(five.size() - none.size(), 8u);
  EXPECT_EQ(four.size() - none.size(), 4u);
  EXPECT_EQ(ReadWordAt(five, 12), 5u);
  EXPECT_EQ(std::string(five.begin() + 16, five.begin() + 21), "abcde");
  EXPECT_EQ(five[21] | five[22] | five[23], 0);
  EXPECT_EQ(ReadWordAt(five, five.size() - 4), MakeContainerTag("END0"));
}

TEST(ScenarioWriter, ConvexPolygonMeshHasTwoFillHalvesABandAndTheOutline) {
  const TScenarioAreaRecord area = SquareArea(3, "square", 0, 0, 100.0f);
  const TAreaGeometry &geometry = area.Geometry;
  ASSERT_EQ(geometry.FillParts.size(), 2u);
  // Four corners: two fans of two triangles around the centre, each over its own run.
  EXPECT_EQ(geometry.FillParts[0], (TAreaMeshPart{0, 2, 0, 4}));
  EXPECT_EQ(geometry.FillParts[1], (TAreaMeshPart{2, 2, 4, 4}));
  EXPECT_EQ(geometry.BorderPart, (TAreaMeshPart{4, 8, 8, 8}));
  EXPECT_EQ(geometry.Outline, (TAreaOutline{8, 4}));
  ASSERT_EQ(geometry.Vertices.size(), 16u);
  EXPECT_EQ(geometry.Vertices[0].x, 50.0f);
  EXPECT_EQ(geometry.Vertices[0].y, 50.0f);
  // The band runs from t = 0 inside (10 units in along the diagonal) to t = 1 on the polygon.
  EXPECT_EQ(geometry.Vertices[8].x, 0.0f);
  EXPECT_EQ(geometry.Vertices[8].t, 1.0f);
  EXPECT_NEAR(geometry.Vertices[12].x, 10.0f / std::sqrt(2.0f), 1e-4f);
  EXPECT_EQ(geometry.Vertices[12].t, 0.0f);
  for (const TAreaVertex &vertex : geometry.Vertices) {
    EXPECT_EQ(vertex.z, AreaHeight);
    EXPECT_EQ(vertex.w, AreaHeight);
  }
  // Fill triangles keep their first half's indices within its run.
  for (std::int32_t i = 0; i < 2; ++i) {
    for (const std::uint32_t index : geometry.Triangles[static_cast<std::uint32_t>(i)].Index) {
      EXPECT_LT(index, 4u);
    }
  }
}

TEST(ScenarioLoader, VersionTwoBlocksGoToTheManagersInOrderWithTheItems) {
  TScenarioWriter writer(2);
  writer.AddManager();
  TScenarioAreaRecord west = SquareArea(0, "west", 0, 0);
  west.Neighbours.push_back(1);
  writer.AddArea(west);
  writer.AddArea(SquareArea(1, "east", 200, 0));
  writer.AddManager();
  writer.AddArea(SquareArea(0, "centre", 100, 100));
  const refptr<TGameDesignItemList> items = MakeItemList(3);
  writer.SetGameDesignObject(items.Get());

  TLoaderFixture fixture(2);
  ASSERT_TRUE(fixture.Load(writer.WriteBytes()));
  TAreaManager &first = fixture.Manager(0);
  TAreaManager &second = fixture.Manager(1);
  EXPECT_EQ(first.GetLoadGeneration(), 1);
  EXPECT_EQ(second.GetLoadGeneration(), 1);
  ASSERT_EQ(first.GetTableSize(), 2u);
  ASSERT_EQ(second.GetTableSize(), 1u);
  EXPECT_EQ(first.GetArea(0)->GetName(), "west");
  EXPECT_EQ(first.GetArea(1)->GetName(), "east");
  EXPECT_EQ(second.GetArea(0)->GetName(), "centre");
  const TArea &loaded = *first.GetArea(0);
  EXPECT_EQ(loaded.GetNeighbours().size(), 1u);
  EXPECT_EQ(loaded.GetNeighbours()[0], 1);
  EXPECT_EQ(loaded.GetGeometry().Position, west.Geometry.Position);
  EXPECT_EQ(loaded.GetGeometry().FillParts.size(), 2u);
  EXPECT_EQ(loaded.GetGeometry().BorderPart, west.Geometry.BorderPart);
  EXPECT_EQ(loaded.GetGeometry().Outline, west.Geometry.Outline);
  EXPECT_EQ(loaded.GetGeometry().Triangles.size(), west.Geometry.Triangles.size());
  EXPECT_EQ(loaded.GetGeometry().Vertices.size(), west.Geometry.Vertices.size());
  EXPECT_EQ(loaded.FillTargetColor, 0xFFFFFFFFu);
  EXPECT_EQ(loaded.FillStartColor, 0u);
  EXPECT_EQ(loaded.GetOwnerCount(), 1);
  ASSERT_EQ(fixture.Database->GetItems().size(), 3u);
  EXPECT_EQ(static_cast<const TGameDesignAddOn_CommandPoints *>(
                fixture.Database->GetItems()[2]->GetAddOn())
                ->Points,
            2);
}

TEST(ScenarioLoader, TheDigestCoversEveryByteButTheTwoPaddingBytes) {
  const std::vector<unsigned char> bytes = FileWith({SquareArea(0, "west", 0, 0)});
  struct TCase {
    std::size_t Offset;
    bool Loads;
  };
  const TCase cases[] = {{26, true},  {27, true},  {0, false},   {10, false},
                         {25, false}, {28, false}, {100, false}, {bytes.size() - 1, false}};
  for (const TCase &c : cases) {
    std::vector<unsigned char> changed = bytes;
    changed[c.Offset] ^= 0x5A;
    TLoaderFixture fixture;
    EXPECT_EQ(fixture.Load(changed), c.Loads) << c.Offset;
    EXPECT_EQ(fixture.Manager().GetLoadGeneration(), c.Loads ? 1 : 0) << c.Offset;
  }
}

TEST(ScenarioLoader, HeaderAndSectionFaultsFailBeforeAnyArea) {
  const std::vector<unsigned char> bytes = FileWith({SquareArea(0, "west", 0, 0)});
  struct TCase {
    const char *Name;
    std::size_t Offset;
    std::uint32_t Value;
  };
  const TCase cases[] = {
      {"header version 3", VersionOffset, 3},
      {"header version 0", VersionOffset, 0},
      {"header count past the end", 28, 0x7FFFFFFF},
      {"area count past the end", 36, 0xFFFFFFFF},
      {"section tag", 40, MakeContainerTag("AREB")},
      {"section version", 44, 1},
      {"section count past the end", 48, 0x10000000},
      {"more managers than the loader has", 52, 2},
  };
  for (const TCase &c : cases) {
    std::vector<unsigned char> changed = bytes;
    WriteWordAt(changed, c.Offset, c.Value);
    TScenarioWriter::RefreshDigest(changed);
    TLoaderFixture fixture;
    EXPECT_FALSE(fixture.Load(changed)) << c.Name;
    EXPECT_EQ(fixture.Manager().GetLoadGeneration(), 0) << c.Name;
    EXPECT_EQ(fixture.Database->GetItemList(), nullptr) << c.Name;
  }
}

TEST(ScenarioLoader, VersionOneFiles) {
  // N = 0 leaves the managers untouched and goes on to the items.
  TLoaderFixture fixture;
  ASSERT_TRUE(fixture.Load(FileWith({SquareArea(4, "kept", 0, 0)})));
  ASSERT_TRUE(fixture.Load(FileWith({}, 1)));
  EXPECT_EQ(fixture.Manager().GetLoadGeneration(), 1);
  ASSERT_NE(fixture.Manager().GetArea(4), nullptr);
  EXPECT_EQ(fixture.Database->GetItems().size(), 3u);

  // Version-1 chunks have no w: it takes z. Version-2 chunks keep theirs.
  TScenarioAreaRecord one = SquareArea(0, "one", 0, 0, 100.0f, 1);
  TScenarioAreaRecord two = SquareArea(1, "two", 0, 0, 100.0f, 2);
  for (TAreaVertex &vertex : one.Geometry.Vertices) {
    vertex.w = 99.0f;
  }
  for (TAreaVertex &vertex : two.Geometry.Vertices) {
    vertex.w = 99.0f;
  }
  TLoaderFixture mixed;
  ASSERT_TRUE(mixed.Load(FileWith({one, two}, 1)));
  ASSERT_EQ(mixed.Manager().GetTableSize(), 2u);
  for (const TAreaVertex &vertex : mixed.Manager().GetArea(0)->GetGeometry().Vertices) {
    EXPECT_EQ(vertex.w, vertex.z);
  }
  for (const TAreaVertex &vertex : mixed.Manager().GetArea(1)->GetGeometry().Vertices) {
    EXPECT_EQ(vertex.w, 99.0f);
  }

  // Areas with no manager to take them are refused.
  TLoaderFixture noManager(0);
  EXPECT_FALSE(noManager.Load(FileWith({SquareArea(0, "lost", 0, 0)}, 1)));
  EXPECT_EQ(noManager.Database->GetItemList(), nullptr);
}

TEST(ScenarioLoader, ChunkVersionsBuggyAndUnsupported) {
  TestSupport::MessageBoxCapture boxes;
  TScenarioAreaRecord buggy = SquareArea(0, "buggy", 0, 0, 100.0f, 0);
  buggy.Geometry.Vertices[0].w = 42.0f;
  TLoaderFixture fixture;
  ASSERT_TRUE(fixture.Load(FileWith({buggy})));
  EXPECT_EQ(boxes.Count(), 1u);
  ASSERT_NE(fixture.Manager().GetArea(0), nullptr);
  EXPECT_EQ(fixture.Manager().GetArea(0)->GetGeometry().Vertices[0].w, 42.0f);
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].icon, 16u);
  EXPECT_NE(boxes.Requests()[0].caption.find(u"Quit game ?"), std::u16string::npos);

  TestSupport::MessageBoxCapture unsupportedBoxes;
  TLoaderFixture skipping;
  ASSERT_TRUE(skipping.Load(
      FileWith({SquareArea(0, "future", 0, 0, 100.0f, 7), SquareArea(1, "valid", 0, 0)})));
  EXPECT_EQ(unsupportedBoxes.Count(), 1u);
  EXPECT_EQ(skipping.Manager().GetTableSize(), 2u);
  EXPECT_EQ(skipping.Manager().GetArea(0), nullptr);
  ASSERT_NE(skipping.Manager().GetArea(1), nullptr);
  EXPECT_EQ(skipping.Manager().GetArea(1)->GetName(), "valid");
}

TEST(ScenarioLoader, AChunkWithoutTheAreaTagShowsTheOldVersionBox) {
  TestSupport::MessageBoxCapture boxes;
  std::vector<unsigned char> bytes = FileWith({SquareArea(0, "old", 0, 0)}, 1);
  WriteWordAt(bytes, FirstChunkOffsetVersion1, MakeContainerTag("ZONE"));
  TScenarioWriter::RefreshDigest(bytes);
  TLoaderFixture fixture;
  fixture.Load(bytes);
  EXPECT_GE(boxes.Count(), 1u);
  EXPECT_EQ(fixture.Manager().GetTableSize(), 0u);
  EXPECT_EQ(fixture.Manager().GetLoadGeneration(), 1);
}

TEST(ScenarioLoader, ACutVertexListAddsNoArea) {
  const TScenarioAreaRecord first = SquareArea(0, "first", 0, 0);
  const TScenarioAreaRecord second = SquareArea(1, "second", 0, 0);
  std::vector<unsigned char> bytes = FileWith({first, second}, 1);
  // Cut in the middle of the second chunk's vertex list (its last third holds the triangles).
  const std::size_t secondChunk = FirstChunkOffsetVersion1 + Chunk(first).size();
  bytes.resize(secondChunk + Chunk(second).size() / 2);
  // The area section's byte count then covers what is left, so the chunks are read.
  WriteWordAt(bytes, 36, static_cast<std::uint32_t>(bytes.size() - 40));
  TScenarioWriter::RefreshDigest(bytes);
  TLoaderFixture fixture;
  EXPECT_FALSE(fixture.Load(bytes));
  EXPECT_FALSE(fixture.Manager().IsLoading());
  ASSERT_EQ(fixture.Manager().GetTableSize(), 1u);
  EXPECT_EQ(fixture.Manager().GetArea(0)->GetName(), "first");
}

TEST(ScenarioLoader, ChunksOutsideTheirVertexListOrIdRangeAreRefused) {
  struct TCase {
    const char *Name;
    void (*Damage)(TScenarioAreaRecord &);
    bool Kept;
  };
  const TCase cases[] = {
      {"index equal to the vertex count",
       [](TScenarioAreaRecord &a) {
         a.Geometry.Triangles[5].Index[1] = a.Geometry.Vertices.size();
       },
       false},
      {"fill part past the vertex list",
       [](TScenarioAreaRecord &a) { a.Geometry.FillParts[1].VertexCount = 20; }, false},
      {"fill part past the triangle list",
       [](TScenarioAreaRecord &a) { a.Geometry.FillParts[1].TriangleCount = 100; }, false},
      {"part triangle outside its own run",
       [](TScenarioAreaRecord &a) { a.Geometry.Triangles[0].Index[0] = 5; }, false},
      {"negative border run",
       [](TScenarioAreaRecord &a) { a.Geometry.BorderPart.FirstVertex = -4; }, false},
      {"outline past the vertex list",
       [](TScenarioAreaRecord &a) { a.Geometry.Outline.VertexCount = 9; }, false},
      {"id above the largest", [](TScenarioAreaRecord &a) { a.Id = MaxAreaId + 1; }, false},
      {"largest id", [](TScenarioAreaRecord &a) { a.Id = MaxAreaId; }, true},
      {"default outline", [](TScenarioAreaRecord &a) { a.Geometry.Outline = TAreaOutline{}; },
       true},
  };
  for (const TCase &c : cases) {
    TScenarioAreaRecord damaged = SquareArea(1, "damaged", 0, 0);
    c.Damage(damaged);
    TLoaderFixture fixture;
    ASSERT_TRUE(fixture.Load(FileWith({damaged, SquareArea(0, "after", 0, 0)}))) << c.Name;
    // The chunk after a refused one is still read.
    ASSERT_NE(fixture.Manager().GetArea(0), nullptr) << c.Name;
    EXPECT_EQ(fixture.Manager().GetArea(damaged.Id) != nullptr, c.Kept) << c.Name;
  }
}

TEST(ScenarioLoader, IdsMakeTheTableAndBadIdsAreDropped) {
  TLoaderFixture fixture;
  ASSERT_TRUE(fixture.Load(
      FileWith({SquareArea(0, "a", 0, 0), SquareArea(5, "b", 0, 0), SquareArea(2, "c", 0, 0),
                SquareArea(-1, "negative", 0, 0), SquareArea(2, "twice", 0, 0)})));
  TAreaManager &manager = fixture.Manager();
  ASSERT_EQ(manager.GetTableSize(), 6u);
  EXPECT_EQ(manager.GetArea(1), nullptr);
  EXPECT_EQ(manager.GetArea(3), nullptr);
  EXPECT_EQ(manager.GetArea(4), nullptr);
  // The later area of an id takes the slot.
  EXPECT_EQ(manager.GetArea(2)->GetName(), "twice");
  EXPECT_EQ(manager.FindAreaIdByName("negative", -1), -1);
  EXPECT_EQ(manager.FindAreaIdByName("c", -1), -1);
  EXPECT_EQ(manager.GetIdHeightRange(), (QelPair<float, float>{60000.0f, 70000.0f}));
}

TEST(ScenarioLoader, GameDesignObjectOfAnotherClassKeepsThePreviousList) {
  TLoaderFixture fixture;
  ASSERT_TRUE(fixture.Load(FileWith({})));
  TGameDesignItemList *previous = fixture.Database->GetItemList();
  ASSERT_NE(previous, nullptr);

  TScenarioWriter writer(2);
  writer.AddManager();
  writer.AddArea(SquareArea(0, "areas stay", 0, 0));
  const refptr<TAreaColor> other = NewObject<TAreaColor>();
  writer.SetGameDesignObject(other.Get());
  EXPECT_FALSE(fixture.Load(writer.WriteBytes()));
  EXPECT_EQ(fixture.Database->GetItemList(), previous);
  // The areas read before the failing section stay with the manager.
  EXPECT_NE(fixture.Manager().GetArea(0), nullptr);

  TScenarioWriter empty(2);
  EXPECT_FALSE(fixture.Load(empty.WriteBytes()));
  EXPECT_EQ(fixture.Database->GetItemList(), previous);
}

TEST(ScenarioLoader, LoadsTheMapsScenarioThroughTheFileSystem) {
  TestSupport::TemporaryFolder folder;
  TVirtualFileSystem files;
  const TMountAliasToken alias("DATASMAP");
  files.Mount(alias,
              new TFileSystemComponentRealDisk(TQelString<char>(folder.Path().c_str()), true));
  TScenarioWriter writer(2);
  writer.AddManager();
  writer.AddArea(SquareArea(0, "west", 0, 0));
  writer.AddArea(SquareArea(1, "east", 200, 0));
  const refptr<TGameDesignItemList> items = MakeItemList(3);
  writer.SetGameDesignObject(items.Get());
  writer.WriteToFile(TFileName("DATASMAP:/Maps/Test.scenario"));

  TLoaderFixture fixture;
  fixture.Loader->FileName = TFileName("DATASMAP:/Maps/Test.win");
  ASSERT_TRUE(fixture.Loader->Load());
  EXPECT_EQ(fixture.Manager().GetTableSize(), 2u);
  EXPECT_EQ(fixture.Database->GetItems().size(), 3u);

  TestSupport::MessageBoxCapture boxes;
  fixture.Loader->FileName = TFileName("DATASMAP:/Maps/Missing.win");
  EXPECT_FALSE(fixture.Loader->Load());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Requests()[0].text.find(u"Missing.win"), std::u16string::npos);
  EXPECT_EQ(boxes.Requests()[0].buttons, 7u);
}

} // namespace
} // namespace Qelvane::AreasTest
