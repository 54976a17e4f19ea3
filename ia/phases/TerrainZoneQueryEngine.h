// The simulation's questions about terrain zones (forest, town and the other terrain kinds): which
// zone lies under a point or a batch of points, which zones a segment crosses and where, and how
// far around a unit the ground stays free of some zones. Zones are the bits of a 32-bit mask; each
// query takes the bits it cares about (0xFFFF for all) and answers one bit, or 0 for the default
// terrain. The engine exists once per loaded map (the world makes it when it loads the map's
// information); this base answers "default terrain everywhere" and the triangle engine
// (TriangleTerrainZoneQueryEngine.h) answers from the map's zone mesh.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/Singleton.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

// Query mask that accepts every zone.
inline constexpr std::uint32_t kAllTerrainZones = 0xFFFF;

// A segment to traverse: origin, unit direction, a field the zone queries do not read, length.
struct TTerrainSegment {
  Vector2 Origin;
  Vector2 Direction;
  float Unused = 0.0f;
  float Length = 0.0f;
};

// One run of a segment query: the segment carries Zone from the previous entry's end (0 for the
// first) up to End, a fraction of the segment's length (a length in profiles).
struct TZoneRun {
  float End;
  std::int32_t Zone;
  bool operator==(const TZoneRun &) const = default;
};

// Run entries kept in place: most lines cross few zones.
inline constexpr std::uint32_t kZoneRunsInPlace = 16;
using TZoneRunList = TContiguousVectorWithInSituStorage<TZoneRun, kZoneRunsInPlace>;

// The free-box answer: (minimum x, minimum y, 0, 1) and (maximum x, maximum y, 0, 1).
struct TTerrainFreeBox {
  Vector4 Min;
  Vector4 Max;
};

// The zone priorities where zones overlap, by mask; a higher number wins, mask 0 has 0.
std::int32_t TerrainZonePriority(std::uint32_t zoneMask);

class TTerrainZoneQueryEngine : public Meta::TSingleton<TTerrainZoneQueryEngine, 0> {
public:
  // Publishes the engine as the singleton.
  TTerrainZoneQueryEngine();
  // Unpublishes it.
  ~TTerrainZoneQueryEngine() override;

  // TraverseSegment without the entry normal.
  virtual void TraverseSegment(TZoneRunList &runs, const TTerrainSegment &segment,
                               std::uint32_t mask) const;
  // The zone runs along the segment; with a normal asked, the outward normal of the first zone's
  // edge where the segment enters it ((0, 0) when it starts inside).
  virtual void TraverseSegment(TZoneRunList &runs, const TTerrainSegment &segment,
                               std::uint32_t mask, Vector2 *entryNormal) const = 0;
  // The zone at the point among those of the mask.
  virtual void GetZoneAt(std::uint32_t &zone, const Vector2 &point, std::uint32_t mask) const = 0;
  // GetZoneAt of every point.
  virtual void GetZonesAt(std::uint32_t *zones, const Vector2 *points, std::uint32_t count,
                          std::uint32_t mask) const;
  // A box around the point free of the mask's zones, shrunk by the margin; the base answers the
  // whole plane.
  virtual void GetFreeBox(TTerrainFreeBox &box, const Vector2 &point, std::uint32_t mask,
                          float margin) const;
  // Called by the world once per deterministic tick; nothing to do for these engines.
  virtual void Update() {}
};

} // namespace Qelvane::IA
