#include "tools/simrun/SimrunMap.h"

#include "core/files/FileSystemComponentRealDisk.h"
#include "core/platform/Files.h"
#include "core3d/areas/AreaManager.h"
#include "core3d/areas/ScenarioLoader.h"
#include "core3d/gamedesign/GameDesignAddOn.h"
#include "core3d/gamedesign/GameDesignDatabase.h"
#include "core/files/MemoryStream.h"
#include "core/files/VirtualFileSystem.h"
#include "core/runtime/QelString.h"
#include "core/runtime/RandomGenerator.h"
#include "ia/GameType.h"
#include "ia/Team.h"
#include "ia/gameflow/NativeGameFlow.h"
#include "ia/groups/PathFinder.h"
#include "ia/groups/PathRequest.h"
#include "ia/groups/WorldPathServices.h"
#include "ia/map/MapInfo.h"
#include "ia/movement/Path.h"
#include "ia/phases/KordaneTerrainsManager.h"
#include "ia/save/StreamSaveWriter.h"
#include "ia/world/World.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/MetaClass.h"
#include "tools/mapgen/MapDescription.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>
#include <sstream>

namespace Qelvane::Simrun {
namespace {

// The movement layers of the tactical game that the map information holds.
constexpr std::int32_t kSimrunMovementKinds[] = {0, 2, 3};
// Request ends are drawn this far beyond the map's bounds too, so that snapping onto the graph
// takes part.
constexpr float kSimrunRequestMargin = 1000.0f;
// Road weights are drawn below this; half the requests have none.
constexpr float kSimrunLargestRoadWeight = 2.0f;

} // namespace

TSimrunMapData::TSimrunMapData() = default;

TSimrunMapData::~TSimrunMapData() {
  if (Transaction) {
    Transaction->Unload();
  }
  Transaction = nullptr;
  Terrains.reset();
}

bool TSimrunMapData::Load(const std::string &folder, const std::string &dataName,
                          std::string &error) {
  TVirtualFileSystem *files = TVirtualFileSystem::GetInstance();
  if (files == nullptr) {
    error = "no file system to mount the map in";
    return false;
  }
  if (!Platform::FolderExists(folder)) {
    error = "--map " + folder + ": no such folder";
    return false;
  }
  files->Mount(TMountAliasToken("DATASMAP"),
               new TFileSystemComponentRealDisk(folder.c_str(), false));
  // The map's terrains register themselves as their data loads, in the tactical game's registry.
  IA::SetGameType(IA::kGameTypeKordane);
  Terrains = std::make_unique<IA::TKordaneTerrainsManager>();
  Transaction = refptr<TNDFTransaction>(
      static_cast<TNDFTransaction *>(TNDFTransaction::StaticMetaClass()->CreateInstance()));
  Transaction->BaseName = TFileName::FromPath(dataName.c_str());
  if (!Transaction->Load()) {
    Transaction = nullptr;
    error = "cannot load the " + dataName + " data";
    return false;
  }
  return true;
}

bool SimrunLoadMapInfo(IA::TWorld &world, std::FILE *messages) {
  if (!world.LoadMapInfo()) {
    std::fprintf(messages, "simrun: the map information does not load\n");
    return false;
  }
  const IA::TMapInfo &map = world.GetMapInfo();
  std::fprintf(messages, "simrun: map information of %.0f x %.0f loaded\n",
               double(map.GetWidth()), double(map.GetHeight()));
  return true;
}

TSimrunPathSummary SimrunAnswerPaths(IA::TWorld &world, std::uint32_t count, std::uint64_t seed) {
  TSimrunPathSummary summary;
  MD5Context context;
  MD5Init(context);
  IA::TWorldPathServices *services = world.GetPathServices();
  const IA::TMapInfo &map = world.GetMapInfo();
  const Vector2 low = map.GetBoundsMin();
  const Vector2 high = map.GetBoundsMax();
  TRandomGenerator draw;
  draw.Seed(seed);
  const auto point = [&] {
    const float x = draw.Range(low.x - kSimrunRequestMargin, high.x + kSimrunRequestMargin);
    const float y = draw.Range(low.y - kSimrunRequestMargin, high.y + kSimrunRequestMargin);
    return Vector2{x, y};
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    IA::TPathRequest request;
    request.Start = point();
    request.End = point();
    request.Mode = draw.RangeInt(IA::kPathSearchRoadGraph, IA::kPathSearchLayerWithRoads + 1);
    request.MovementKind =
        kSimrunMovementKinds[draw.RangeInt(0, std::int32_t(std::size(kSimrunMovementKinds)))];
    request.RoadWeight =
        draw.RangeInt(0, 2) == 0 ? 0.0f : draw.Range(0.0f, kSimrunLargestRoadWeight);
    IA::TPath path;
    const std::uint8_t found =
        services != nullptr && IA::FindPathForUnits(path, request, *services) ? 1 : 0;
    TMemoryStream stream;
    {
      IA::TStreamSaveWriter writer(stream);
      path.FillState(writer);
    }
    MD5Update(context, &found, 1);
    MD5Update(context, stream.GetData(), std::ptrdiff_t(stream.GetSize()));
    summary.Found += found;
    summary.Segments += path.GetSegmentCount();
    for (const IA::TSegmentPath &segment : path.GetSegments()) {
      summary.RoadSegments += segment.IsOnRoad() ? 1 : 0;
    }
  }
  MD5Final(context, summary.Digest);
  return summary;
}

bool SimrunGiveStartingPoints(const std::string &dataName, IA::TNativeGameFlow &flow) {
  refptr<MapGen::TMapDescription> description;
  if (!TNdfDatabase::GetObjectAs<MapGen::TMapDescription>(TNdfName(("$/" + dataName + "/Map").c_str()),
                                                  description) ||
      description == nullptr) {
    return false;
  }
  // A map described without game-design items has a scenario without them, which does not read
  // as one: it has no starting points.
  if (description->GameDesign == nullptr) {
    return true;
  }
  refptr<TScenarioLoader> loader(
      static_cast<TScenarioLoader *>(TScenarioLoader::StaticMetaClass()->CreateInstance()));
  loader->FileName = description->ScenarioFile;
  loader->GameDesignDatabase = refptr<TGameDesignDatabase>(
      static_cast<TGameDesignDatabase *>(TGameDesignDatabase::StaticMetaClass()->CreateInstance()));
  // The file holds the areas of the map's managers before its items; they are read and dropped.
  for (std::size_t i = 0; i < description->AreaManagers.size(); ++i) {
    loader->AreaManagers.push_back(
        refptr<TAreaManager>(static_cast<TAreaManager *>(TAreaManager::StaticMetaClass()->CreateInstance())));
  }
  const bool loaded = loader->Load();
  for (const refptr<TAreaManager> &manager : loader->AreaManagers) {
    manager->Clear();
    manager->ReleaseReplacedAreas();
  }
  if (!loaded) {
    return false;
  }
  struct TPoint {
    std::int32_t Priority;
    Vector3 Position;
  };
  std::map<std::int32_t, std::vector<TPoint>> byAlliance;
  for (const refptr<TGameDesignItem> &item : loader->GameDesignDatabase->GetItems()) {
    const auto *point =
        item != nullptr ? dynamic_cast<const TGameDesignAddOn_StartingPoint *>(item->GetAddOn())
                        : nullptr;
    if (point != nullptr) {
      byAlliance[point->AllianceNum].push_back({point->AlliancePriority, item->Position});
    }
  }
  for (auto &[alliance, points] : byAlliance) {
    std::stable_sort(points.begin(), points.end(),
                     [](const TPoint &a, const TPoint &b) { return a.Priority < b.Priority; });
  }
  std::map<std::int32_t, std::size_t> ranks;
  for (std::uint32_t i = 0; i < flow.GetSideCount(); ++i) {
    IA::TTeam &side = flow.GetSide(i);
    const auto found = byAlliance.find(side.GetAllianceNum());
    if (found == byAlliance.end()) {
      continue;
    }
    const std::size_t rank = ranks[side.GetAllianceNum()]++;
    evector<Vector3> own;
    for (std::size_t k = 0; k < found->second.size(); ++k) {
      own.push_back(found->second[(rank + k) % found->second.size()].Position);
    }
    side.SetStartingPoints(own);
  }
  return true;
}

bool SimrunPrepareMap(const TSimrunOptions &options, IA::TNativeGameFlow &flow,
                      std::FILE *messages) {
  if (options.Map.empty()) {
    return true;
  }
  IA::TWorld &world = flow.GetWorld();
  bool loaded = SimrunLoadMapInfo(world, messages);
  // A loaded battle's sides kept theirs.
  if (loaded && options.Load.empty() && !SimrunGiveStartingPoints(options.MapData, flow)) {
    std::fprintf(messages, "simrun: the map's scenario does not load\n");
    loaded = false;
  }
  if (loaded && options.Paths != 0) {
    const TSimrunPathSummary summary = SimrunAnswerPaths(world, options.Paths, options.Seed);
    char text[MD5Digest::kTextLength + 1] = {};
    summary.Digest.ToText(text);
    std::fprintf(messages, "simrun: %u path requests digest %s\n", options.Paths, text);
    std::fprintf(messages, "simrun: %u paths found, %u segments, %u on roads\n", summary.Found,
                 summary.Segments, summary.RoadSegments);
  }
  return loaded;
}

TSimrunBoxPrinter::TSimrunBoxPrinter(std::FILE *out)
    : Out(out), Previous(Platform::SetMessageBoxPresenter(this)) {}

TSimrunBoxPrinter::~TSimrunBoxPrinter() { Platform::SetMessageBoxPresenter(Previous); }

int TSimrunBoxPrinter::Present(const Platform::MessageBoxRequest &request) {
  std::ostringstream text;
  WriteUtf16ToNarrowStream(text, request.text.data(), request.text.size());
  std::fprintf(Out, "simrun: box: %s\n", text.str().c_str());
  return Platform::kMessageBoxAnswerOk;
}

} // namespace Qelvane::Simrun
