#include "tools/mapgen/MapGenerator.h"

#include "core/files/MemoryStream.h"
#include "core/files/VirtualFileSystem.h"
#include "core3d/areas/ScenarioWriter.h"
#include "core3d/gamedesign/GameDesignItem.h"
#include "core3d/world/WorldFloor.h"
#include "ia/data/MapInfoGeneratorInfo.h"
#include "ia/data/MapInfoVisionCache.h"
#include "ia/map/LayerBlockWriter.h"
#include "ia/map/MapInfoWriter.h"
#include "ia/map/NavGraphWriter.h"
#include "ia/data/VisionCacheGeneration.h"
#include "ia/phases/LineOfSight.h"
#include "ia/phases/TerrainGround.h"
#include "ia/phases/TriangleTerrainZoneQueryEngine.h"
#include "ia/phases/ZoneMeshWriter.h"
#include "ia/placement/IAMapConstantes.h"
#include "ia/teams/HexagonMapConfig.h"
#include "tools/mapgen/MapDescription.h"

#include <exception>
#include <limits>
#include <span>
#include <vector>

namespace Qelvane::MapGen {
namespace {

// Unit kinds of the sight lines between sample corners: the cache bounds what vehicles see of
// vehicles, the kind that the computer opponent plans with.
constexpr std::int32_t kSightKind = 3;

evector<Vector2> PolygonOf(const evector<Vector3> &corners) {
  evector<Vector2> polygon;
  for (const Vector3 &corner : corners) {
    polygon.push_back(Vector2{corner.x, corner.y});
  }
  return polygon;
}

// Raises the file system's exception when the file cannot be saved.
void SaveBytes(const void *bytes, std::size_t size, const TFileName &name) {
  refptr<TMemoryStream> stream(new TMemoryStream());
  stream->Write(bytes, static_cast<std::uint32_t>(size));
  stream->SetPosition(0);
  VFS::SaveStreamToFileOrThrow(*stream, name);
}

std::vector<std::uint8_t> WriteZoneMesh(const TMapDescription &map) {
  IA::TZoneMeshWriter writer;
  for (const refptr<TMapGenZone> &zone : map.Zones) {
    if (zone) {
      const evector<Vector2> polygon = PolygonOf(zone->Corners);
      writer.AddConvexPolygon(std::vector<Vector2>(polygon.begin(), polygon.end()), zone->Code);
    }
  }
  return writer.Write();
}

void WriteScenario(const TMapDescription &map) {
  TScenarioWriter writer(2);
  for (const refptr<TMapGenAreaManager> &manager : map.AreaManagers) {
    writer.AddManager();
    if (!manager) {
      continue;
    }
    for (const refptr<TMapGenArea> &area : manager->Areas) {
      const evector<Vector2> polygon = PolygonOf(area->Corners);
      // The anchor is the corners' mean.
      Vector2 centre{0.0f, 0.0f};
      for (const Vector2 &corner : polygon) {
        centre.x += corner.x;
        centre.y += corner.y;
      }
      const float share = 1.0f / static_cast<float>(polygon.empty() ? 1 : polygon.size());
      centre.x *= share;
      centre.y *= share;
      TScenarioAreaRecord record;
      record.Id = area->Id;
      record.Name = area->Name;
      record.Geometry = BuildConvexAreaGeometry(Vector3{centre.x, centre.y, area->Height}, polygon,
                                                area->Height, area->BorderWidth);
      writer.AddArea(record);
    }
  }
  writer.SetGameDesignObject(map.GameDesign.Get());
  writer.WriteToFile(map.ScenarioFile);
}

bool WriteVisionCache(const TMapDescription &map, const std::vector<std::uint8_t> &zoneMesh,
                      std::string &error) {
  const IA::THexagonMapConfig *config = IA::THexagonMapConfig::GetInstance();
  if (!map.MapConstantes || !map.MapConstantes->MapInfoVisionCache || config == nullptr) {
    error = "the map has no map constants with a vision cache, or no hexagon map configuration";
    return false;
  }
  const IA::TMapInfoVisionCache &cache = *map.MapConstantes->MapInfoVisionCache;
  std::int32_t signature = 0;
  IA::TVisionCacheGenerationSettings settings;
  if (!IA::ComputeCurrentVisionCacheSignature(signature) ||
      !IA::MakeVisionCacheGenerationSettings(*config, cache, signature, settings)) {
    error = "the hexagon map configuration is not set up";
    return false;
  }
  if (!cache.WorldFloorMeshKdTree && !map.Floor) {
    error = "the vision cache has no ground";
    return false;
  }
  const TWorldFloor &floor = cache.WorldFloorMeshKdTree ? *cache.WorldFloorMeshKdTree : *map.Floor;
  if (!cache.WorldFloorMeshKdTree) {
    settings.MinX = floor.GetBoxMin().x;
    settings.MinY = floor.GetBoxMin().y;
    settings.MaxX = floor.GetBoxMax().x;
    settings.MaxY = floor.GetBoxMax().y;
  }
  // The sight test reads the zones through the engine's singleton, built from the mesh just
  // written, exactly as the game reads it.
  IA::TTriangleTerrainZoneQueryEngine zones;
  zones.LoadZoneMeshFromMemory(zoneMesh.data(), static_cast<std::uint32_t>(zoneMesh.size()));
  const IA::TWorldFloorGround ground(floor);
  IA::TZoneRunList scratch;
  IA::TVisionParameters vision;
  vision.Range = std::numeric_limits<float>::max();
  vision.Flags = IA::kVisionUseHeights | IA::kVisionUseTerrain;
  const IA::TVisionCacheFileData data = IA::GenerateVisionCache(
      settings, [&](float x, float y) { return ground.GetGroundHeight(x, y); },
      [&](const Vector3 &observer, const Vector3 &target) {
        float lost = 0.0f;
        IA::LineOfSight(scratch, observer, target, kSightKind, kSightKind, vision, &lost, &ground);
        return lost;
      });
  evector<std::uint8_t> bytes;
  IA::WriteVisionCacheFile(data, bytes);
  SaveBytes(bytes.data(), bytes.size(), cache.OutputFile);
  return true;
}

// The map information: bounds from the ground, the road graph from the roads, each layer's circles
// with the road nodes, no map point, and the zero cell grid.
bool WriteMapInfo(const TMapDescription &map, std::string &error) {
  if (!map.MapInfo) {
    return true;
  }
  if (!map.Floor) {
    error = "the map information needs the ground for its bounds";
    return false;
  }
  if (map.CellGridWidth < 0 || map.CellGridHeight < 0) {
    error = "the cell grid's size is negative";
    return false;
  }
  IA::TMapInfoFileContent content;
  content.BoundsMin = Vector2{map.Floor->GetBoxMin().x, map.Floor->GetBoxMin().y};
  content.BoundsMax = Vector2{map.Floor->GetBoxMax().x, map.Floor->GetBoxMax().y};
  IA::TNavGraphWriter roads;
  for (const refptr<TMapGenRoad> &road : map.Roads) {
    if (road) {
      const evector<Vector2> points = PolygonOf(road->Points);
      roads.AddPolyline(std::span<const Vector2>(points.data(), points.size()), road->Buildable);
    }
  }
  content.NavGraphImage = roads.Write();
  IA::TLayerBlockWriter layers[IA::TMapInfo::kLayerCount];
  for (IA::TLayerBlockWriter &layer : layers) {
    layer.SetRoads(roads);
  }
  for (const refptr<TMapGenLayer> &layer : map.Layers) {
    if (!layer) {
      continue;
    }
    if (layer->Index < 0 || layer->Index >= static_cast<std::int32_t>(IA::TMapInfo::kLayerCount)) {
      error = "a movement layer's index is not 0 to 3";
      return false;
    }
    for (const Vector3 &circle : layer->Circles) {
      layers[layer->Index].AddCircle(Vector2{circle.x, circle.y}, circle.z);
    }
  }
  for (std::uint32_t index = 0; index < IA::TMapInfo::kLayerCount; ++index) {
    content.Layers[index] = layers[index].Write();
  }
  content.SecondaryLayer = IA::MakeZeroCellGrid(map.CellGridWidth, map.CellGridHeight);
  const std::vector<std::uint8_t> bytes = IA::WriteMapInfoFile(content);
  SaveBytes(bytes.data(), bytes.size(), map.MapInfo->DatapackMapInfoPath);
  return true;
}

} // namespace

bool GenerateMapFiles(const TMapDescription &map, std::string &error) {
  try {
    const std::vector<std::uint8_t> zoneMesh = WriteZoneMesh(map);
    SaveBytes(zoneMesh.data(), zoneMesh.size(), map.ZoneMeshFile);
    WriteScenario(map);
    return WriteMapInfo(map, error) && WriteVisionCache(map, zoneMesh, error);
  } catch (const std::exception &failure) {
    error = failure.what();
    return false;
  }
}

} // namespace Qelvane::MapGen
