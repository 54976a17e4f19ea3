// Fuzzes the terrain zone mesh reader and the zone engine built from its output: a damaged mesh
// is refused or read in part without reading outside its bytes, and the engine answers point,
// segment and free-box queries over whatever was read.
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/phases/TriangleTerrainZoneQueryEngine.h"
#include "ia/phases/ZoneMeshWriter.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

namespace {
std::string ZoneMeshSeed(const IA::TZoneMeshWriter &writer) {
  const std::vector<std::uint8_t> bytes = writer.Write();
  return std::string(bytes.begin(), bytes.end());
}
} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  IA::TZoneMeshWriter writer;
  writer.AddText("forest");
  writer.AddConvexPolygon({{0, 0}, {100, 0}, {120, 60}, {50, 100}, {-10, 50}}, 6);
  seeds.Add("one-forest", ZoneMeshSeed(writer));
  writer.AddText("town");
  writer.AddConvexPolygon({{200, 200}, {260, 200}, {260, 260}}, 46);
  writer.AddConvexPolygon({{0, 0}, {300, 0}, {300, 300}}, 62);
  seeds.Add("three-zones", ZoneMeshSeed(writer));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size > 0xFFFFFFFFu) {
    return 0;
  }
  IA::TTriangleTerrainZoneQueryEngine engine;
  engine.LoadZoneMeshFromMemory(data, static_cast<std::uint32_t>(size));
  std::uint32_t zone = 0;
  engine.GetZoneAt(zone, Vector2{50, 50}, IA::kAllTerrainZones);
  const Vector2 points[3] = {{10, 10}, {10.5f, 10}, {250, 250}};
  std::uint32_t zones[3];
  engine.GetZonesAt(zones, points, 3, IA::kAllTerrainZones);
  IA::TZoneRunList runs;
  IA::TTerrainSegment segment;
  segment.Origin = Vector2{-20, 30};
  segment.Direction = Vector2{0.6f, 0.8f};
  segment.Length = 400;
  Vector2 normal{};
  engine.TraverseSegment(runs, segment, IA::kAllTerrainZones, &normal);
  IA::TTerrainFreeBox box;
  engine.GetFreeBox(box, Vector2{50, 50}, IA::kAllTerrainZones, 100);
  return 0;
}
