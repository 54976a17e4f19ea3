// The world's map information: the default square until a map's ".win" file loads, the loaded one
// after, and the default again when a later file is missing.
#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "core/testsupport/TemporaryFolder.h"
#include "ia/groups/PathFinder.h"
#include "ia/groups/PathRequest.h"
#include "ia/groups/WorldPathServices.h"
#include "ia/map/LayerBlockWriter.h"
#include "ia/map/MapInfoWriter.h"
#include "ia/movement/Path.h"
#include "ia/world/World.h"
#include "ia/world/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace Qelvane::IA {
namespace {

TEST(WorldMapInfo, LoadMapInfoReplacesTheMapInformation) {
  WorldTest::WorldScope scope;
  TWorld &world = *scope.World;
  EXPECT_EQ(world.GetMapInfo().GetWidth(), TMapInfo::kDefaultSide);
  EXPECT_EQ(world.GetPathServices(), nullptr) << "no finder before a map";

  TestSupport::MessageBoxCapture boxes;
  TestSupport::TemporaryFolder folder;
  TVirtualFileSystem files;
  files.Mount(TMountAliasToken("DATASMAP"),
              new TFileSystemComponentRealDisk(TQelString<char>(folder.Path().c_str()), false));
  TMapInfoFileContent content;
  content.BoundsMax = Vector2{3000.0f, 2000.0f};
  TLayerBlockWriter layer;
  layer.AddCircle(Vector2{1000.0f, 1000.0f}, 500.0f);
  content.Layers[0] = layer.Write();
  const std::vector<std::uint8_t> file = WriteMapInfoFile(content);
  std::ofstream(folder.Path() + "/MapInfo.win", std::ios::binary)
      .write(reinterpret_cast<const char *>(file.data()), static_cast<std::streamsize>(file.size()));

  ASSERT_TRUE(world.LoadMapInfo(TFileName("DATASMAP:MapInfo.win")));
  EXPECT_EQ(world.GetMapInfo().GetWidth(), 3000.0f);
  EXPECT_TRUE(world.GetMapInfo().IsValidPosition(0, Vector3{1000.0f, 1200.0f, 0.0f}));
  EXPECT_EQ(ClampPositionInsideMap(Vector3{5000.0f, 5000.0f, 0.0f}, 0.0f),
            (Vector3{3000.0f, 2000.0f, 0.0f}));
  // The new finder searches the loaded map: a request inside its one circle goes straight.
  ASSERT_NE(world.GetPathServices(), nullptr);
  TPathRequest request;
  request.Start = Vector2{900.0f, 1000.0f};
  request.End = Vector2{1100.0f, 1200.0f};
  TPath path;
  ASSERT_TRUE(FindPathForUnits(path, request, *world.GetPathServices()));
  ASSERT_EQ(path.GetSegmentCount(), 1u);
  EXPECT_EQ(path.GetSegment(0), TSegmentPath({900.0f, 1000.0f}, {1100.0f, 1200.0f}));

  EXPECT_FALSE(world.LoadMapInfo(TFileName("DATASMAP:Other.win")));
  EXPECT_EQ(world.GetMapInfo().GetWidth(), TMapInfo::kDefaultSide) << "the old map is gone";
  // The finder made for the default square finds no layer to search any more.
  ASSERT_NE(world.GetPathServices(), nullptr);
  EXPECT_EQ(world.GetPathServices()->GetMapInfo(), &world.GetMapInfo());
  TPath none;
  EXPECT_FALSE(world.GetPathServices()->GetDefaultFinder().FindPath(request, none,
                                                                    *world.GetPathServices()));
  // Both loads also made a zone engine, which found no zone mesh in the folder.
  bool missingInfo = false;
  for (const auto &box : boxes.Requests()) {
    missingInfo |= box.text.find(u"Le fichier map info : ") == 0;
  }
  EXPECT_TRUE(missingInfo);
}

} // namespace
} // namespace Qelvane::IA
