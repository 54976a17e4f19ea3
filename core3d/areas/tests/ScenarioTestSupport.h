// Fixtures of the area and scenario tests: square areas made by the scenario writer's convex
// polygon mesh, item lists, managers ready to receive areas, and a loader over those.
#pragma once

#include "core3d/areas/AreaManager.h"
#include "core3d/areas/ScenarioLoader.h"
#include "core3d/areas/ScenarioWriter.h"
#include "core3d/gamedesign/GameDesignDatabase.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace Qelvane::AreasTest {

template <class T> refptr<T> NewObject() {
  return refptr<T>(static_cast<T *>(T::StaticMetaClass()->CreateInstance()));
}

// The height the test areas lie at, under the managers' clamp.
inline constexpr float AreaHeight = 12.0f;

// A square of that side from (x, y) as an area record.
inline TScenarioAreaRecord SquareArea(std::int32_t id, const char *name, float x, float y,
                                      float side = 100.0f, std::uint32_t chunkVersion = 2) {
  evector<Vector2> polygon;
  polygon.push_back(Vector2{x, y});
  polygon.push_back(Vector2{x + side, y});
  polygon.push_back(Vector2{x + side, y + side});
  polygon.push_back(Vector2{x, y + side});
  TScenarioAreaRecord area;
  area.ChunkVersion = chunkVersion;
  area.Id = id;
  area.Name = name;
  area.Geometry = BuildConvexAreaGeometry(Vector3{x + side / 2.0f, y + side / 2.0f, AreaHeight},
                                          polygon, AreaHeight, side / 10.0f);
  return area;
}

// A list of count items, each with a command-points add-on whose points are its index.
inline refptr<TGameDesignItemList> MakeItemList(std::int32_t count) {
  refptr<TGameDesignItemList> list = NewObject<TGameDesignItemList>();
  for (std::int32_t i = 0; i < count; ++i) {
    refptr<TGameDesignItem> item = NewObject<TGameDesignItem>();
    refptr<TGameDesignAddOn_CommandPoints> points = NewObject<TGameDesignAddOn_CommandPoints>();
    points->Points = i;
    item->AddOn = points;
    list->Items.push_back(item);
  }
  return list;
}

// A manager whose clamp keeps the test heights.
inline refptr<TAreaManager> NewManager() {
  refptr<TAreaManager> manager = NewObject<TAreaManager>();
  manager->MaxZForCameraHeight = 1.0e6f;
  return manager;
}

// A loader feeding that many fresh managers and a database.
struct TLoaderFixture {
  explicit TLoaderFixture(std::uint32_t managers = 1) {
    Loader = NewObject<TScenarioLoader>();
    Database = NewObject<TGameDesignDatabase>();
    Loader->GameDesignDatabase = Database;
    for (std::uint32_t i = 0; i < managers; ++i) {
      Loader->AreaManagers.push_back(NewManager());
    }
  }
  bool Load(const std::vector<unsigned char> &bytes) {
    return Loader->LoadFromBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }
  TAreaManager &Manager(std::uint32_t index = 0) { return *Loader->AreaManagers[index]; }

  refptr<TScenarioLoader> Loader;
  refptr<TGameDesignDatabase> Database;
};

// A version-2 file of one manager with the given areas and a three-item list.
inline std::vector<unsigned char> FileWith(std::initializer_list<TScenarioAreaRecord> areas,
                                           std::uint32_t version = 2) {
  TScenarioWriter writer(version);
  writer.AddManager();
  for (const TScenarioAreaRecord &area : areas) {
    writer.AddArea(area);
  }
  const refptr<TGameDesignItemList> items = MakeItemList(3);
  writer.SetGameDesignObject(items.Get());
  return writer.WriteBytes();
}

inline std::uint32_t ReadWordAt(const std::vector<unsigned char> &bytes, std::size_t offset) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

inline void WriteWordAt(std::vector<unsigned char> &bytes, std::size_t offset,
                        std::uint32_t value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

} // namespace Qelvane::AreasTest
