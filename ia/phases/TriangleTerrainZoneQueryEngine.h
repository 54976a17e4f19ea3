// The terrain zone engine of a loaded map: answers the zone queries of TTerrainZoneQueryEngine from
// the zone triangles of "DATASMAP:/Surfaces/Zones.mesh", binned into a fixed grid of 256 x 256
// cells over the mesh's bounding box. Cells with the same triangles share one list, lists come
// from a per-class pool, and point tests run the three edge tests of a triangle (or one edge over
// four points) in one SSE2 pass; a scalar path gives the same answers bit for bit and serves as
// the reference. Queries do not change the engine and take no lock.
#pragma once

#include "core/math/Box.h"
#include "core/memory/PoolAllocation.h"
#include "core/runtime/QelString.h"
#include "ia/phases/TerrainZoneQueryEngine.h"

#include <array>
#include <cstdint>

namespace Qelvane::IA {

// The triangles of one grid cell, by index; shared by every cell with the same triangles.
struct TTriangleListInCell {
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TTriangleListInCell)
  // Most cells of a map hold few triangles.
  TContiguousVectorWithInSituStorage<std::int32_t, 4> Triangles;
  // The OR of the triangles' zone masks, so that box searches skip foreign cells at once.
  std::uint32_t ZoneMask = 0;
};

class TTriangleTerrainZoneQueryEngine : public TTerrainZoneQueryEngine {
public:
  // Cells per axis, whatever the map's size.
  static constexpr std::int32_t kGridSize = 256;
  // Zone index of a kept triangle whose code names no zone bit: its mask entry is 0.
  static constexpr std::uint8_t kNoZoneIndex = 14;
  // Runs that are closer than this (world units) merge; a segment that goes on less than this
  // past its last zone gets no trailing open run.
  static constexpr float kRunGap = 10.0f;
  // Widening of the bounding box and of the cells when triangles are binned.
  static constexpr float kBoundsMargin = 1.0f;
  static constexpr float kCellMargin = 0.1f;
  // Largest half-width, in cells, of the free-box search.
  static constexpr std::int32_t kFreeBoxSteps = 16;

  TTriangleTerrainZoneQueryEngine() = default;
  // Frees the grid's distinct lists once each.
  ~TTriangleTerrainZoneQueryEngine() override;

  // Reads "DATASMAP:/Surfaces/Zones.mesh" and builds the grid; a missing file shows the ignorable
  // "Quit game ?" box and leaves default terrain everywhere. Answers false when the file was
  // missing.
  bool LoadZoneMesh();
  // Builds the engine from a zone mesh's bytes (what LoadZoneMesh does once the file is open). A
  // damaged mesh keeps what was read before the damage. Answers the reader's result.
  int LoadZoneMeshFromMemory(const void *data, std::uint32_t size);

  using TTerrainZoneQueryEngine::TraverseSegment;
  void TraverseSegment(TZoneRunList &runs, const TTerrainSegment &segment, std::uint32_t mask,
                       Vector2 *entryNormal) const override;
  void GetZoneAt(std::uint32_t &zone, const Vector2 &point, std::uint32_t mask) const override;
  void GetZonesAt(std::uint32_t *zones, const Vector2 *points, std::uint32_t count,
                  std::uint32_t mask) const override;
  void GetFreeBox(TTerrainFreeBox &box, const Vector2 &point, std::uint32_t mask,
                  float margin) const override;

  // Runs every point test through the scalar path (the reference of the vector path).
  void SetScalarPointTests(bool scalar) { ScalarPointTests = scalar; }

  // Loaded state, for tests and tools.
  const Box2 &GetBounds() const { return Bounds; }
  std::uint32_t GetTriangleCount() const { return Triangles.size(); }
  std::uint32_t GetZoneMaskOfTriangle(std::uint32_t triangle) const;
  const evector<TQelString<char>> &GetTexts() const { return Texts; }
  // The list of a cell (null when empty).
  const TTriangleListInCell *GetCell(std::int32_t column, std::int32_t row) const;
  // How many distinct lists the grid holds.
  std::uint32_t CountDistinctCellLists() const;

private:
  // The three edges of a triangle as four lanes (the fourth repeats the first): corner x and y,
  // edge x and y.
  struct TTriangleEdges {
    float X[4];
    float Y[4];
    float Ex[4];
    float Ey[4];
  };
  struct TInterval {
    float Start;
    float End;
    std::int32_t Triangle;
    std::uint32_t Zone;
  };

  void Clear();
  void BuildGrid();
  void ShareIdenticalLists();
  std::int32_t ColumnOf(float x) const;
  std::int32_t RowOf(float y) const;
  bool InsideBounds(const Vector2 &point) const;
  bool PointInTriangle(std::int32_t triangle, const Vector2 &point) const;
  // The inside bits (one per lane) of four points against a triangle.
  std::uint32_t FourPointsInTriangle(std::int32_t triangle, const float *xs, const float *ys) const;
  // The zone of a point against one cell list, from the best so far.
  std::uint32_t BestZoneInList(const TTriangleListInCell &list, const Vector2 &point,
                               std::uint32_t mask) const;
  void GetZonesInOneCell(std::uint32_t *zones, const Vector2 *points, std::uint32_t count,
                         const TTriangleListInCell &list, std::uint32_t mask) const;
  // Where the segment crosses the triangle's edges: up to three (t, edge) pairs.
  std::uint32_t CrossEdges(std::int32_t triangle, const Vector2 &origin, const Vector2 &direction,
                           float length, float *ts, std::int32_t *edges) const;

  Box2 Bounds{{3.402823466e+38f, 3.402823466e+38f}, {-3.402823466e+38f, -3.402823466e+38f}};
  evector<std::array<std::int32_t, 3>> Triangles;
  evector<std::uint8_t> ZoneIndex;
  evector<TTriangleEdges> Edges;
  evector<Vector2> Vertices;
  evector<TQelString<char>> Texts;
  std::array<std::uint32_t, 16> MaskTable{};
  std::int32_t Columns = 0;
  std::int32_t Rows = 0;
  float CellWidth = 0.0f;
  float CellHeight = 0.0f;
  float InverseCellWidth = 0.0f;
  float InverseCellHeight = 0.0f;
  evector<TTriangleListInCell *> Cells;
  bool ScalarPointTests = false;
};

} // namespace Qelvane::IA
