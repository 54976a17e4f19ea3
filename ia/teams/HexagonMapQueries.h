// Stateless questions about the hexagon map's cells: which cells touch, how far apart two cells
// are, which cells lie around one, which nearby cell a kind of movement may use, and the cheapest
// chain of cells between a cell and a set of goals. The computer opponent, the game phases and
// movement reason on cells through these; the geometry itself is the map configuration's, and
// which ground a kind of movement may use is the map information's (its bounds and movement
// layers), handed to the questions that need it. Every walk visits cells in a fixed order so
// that the lockstep simulation sees the same answers on every machine.
#pragma once

#include "core/math/QelVector.h"
#include "ia/teams/HexagonMapConfig.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace Qelvane::IA {

class TMapInfo;

// A segment of the ground plane, as the cell queries read routes and shots.
struct THexSegment {
  Vector2 Start;
  Vector2 End;
};

// One search of FindCellPath.
struct THexCellPathRequest {
  // Cost of stepping into each cell (one per cell of the map).
  const std::vector<float> *StepCosts = nullptr;
  std::int32_t Start = -1;
  std::vector<std::int32_t> Goals;
  // One byte per cell, bit d set when the move towards direction d is possible; null lets every
  // move on the map through.
  const std::vector<std::uint8_t> *Connectivity = nullptr;
  // The chain from Start to a goal; empty when there is none.
  std::vector<std::int32_t> *Out = nullptr;
};

// The column and row offsets of the cells whose centres lie within a radius of an origin cell,
// one list for an origin in an even column and one for an odd column (odd columns sit half a cell
// lower, so their row offsets differ).
struct THexCellOffsetDisc {
  struct TOffset {
    std::int32_t Column;
    std::int32_t Row;
    bool operator==(const TOffset &) const = default;
  };
  std::vector<TOffset> Even;
  std::vector<TOffset> Odd;
  float SquaredRadius = 0.0f;
};

class THexagonMapQueries {
public:
  // No radius: the ring walk goes on until a ring lies wholly off the map.
  static constexpr float kNoRadius = std::numeric_limits<float>::infinity();
  // Distance of a cell to an empty goal list.
  static constexpr std::int32_t kNoDistance = 2147483647;
  // A cell whose centre lies farther than this from the straight line is kept by
  // StraightenCellPath.
  static constexpr float kStraightenTolerance = 10000.0f;
  // Outline corners are kept this far inside the map, so border cells have a usable outline.
  static constexpr float kOutlineMapMargin = 100.0f;

  explicit THexagonMapQueries(const THexagonMapConfig &config) : Config(config) {}

  // column + row x columns.
  std::int32_t GetCellIndex(std::int32_t column, std::int32_t row) const {
    return column + row * Config.Columns;
  }
  std::int32_t GetColumnCount() const { return Config.Columns; }
  std::int32_t GetRowCount() const { return Config.Rows; }
  std::int32_t GetCellCount() const { return Config.Columns * Config.Rows; }
  // 0 <= column < columns and 0 <= row < rows.
  bool IsOnMap(std::int32_t column, std::int32_t row) const;
  bool IsCellOnMap(std::int32_t cell) const;

  // The neighbour towards direction d (0 to 5, parity-dependent table); -1 off the map.
  std::int32_t GetNeighbourInDirection(std::int32_t cell, int direction) const;
  // The neighbours on the map: (c+1, r), (c-1, r), (c, r+1), (c, r-1), then the two diagonal
  // ones of the column's parity.
  void GetNeighbours(std::int32_t cell, std::vector<std::int32_t> &out) const;
  // Steps between two cells.
  std::int32_t GetHexDistance(std::int32_t a, std::int32_t b) const;
  // The least GetHexDistance to a cell of the list; kNoDistance for an empty list.
  std::int32_t GetDistanceToCells(std::int32_t cell, const std::vector<std::int32_t> &cells) const;

  // The ring walk around the cell, ring by ring, keeping the cells whose centre lies within the
  // radius; a radius of 0 yields nothing (not even the centre).
  void GetCellsInRadius(std::int32_t cell, float radius, bool withCentre,
                        std::vector<std::int32_t> &out) const;
  // The cells first reached at breadth-first depth `depth` (the cell alone for depth 0).
  void GetCellsAround(std::int32_t cell, std::int32_t depth, std::vector<std::int32_t> &out) const;
  // Every cell of the cell's column, row 0 first.
  void GetColumnCells(std::int32_t cell, std::vector<std::int32_t> &out) const;

  // The cell's centre moved by the terrain onto the ground of the movement mode (a movement
  // layer, 0 to 3), z 0.
  Vector3 GetCellWorldPosition(std::int32_t cell, std::uint32_t mode,
                               const TMapInfo &terrain) const;
  // The cell is on the map and its centre lies within the terrain's bounds; with checkMode, the
  // centre also lies on the ground of the movement mode.
  bool IsCellAllowed(std::int32_t cell, std::uint32_t mode, bool checkMode,
                     const TMapInfo &terrain) const;
  // The cell itself when allowed, else the first allowed cell of the ring walk around it; -1
  // when none (or when the cell is off the map).
  std::int32_t FindNearestAllowedCell(std::int32_t cell, std::uint32_t mode, bool checkMode,
                                      const TMapInfo &terrain) const;
  // As FindNearestAllowedCell, visiting breadth-first layers instead of rings.
  std::int32_t FindNearestAllowedCellBreadthFirst(std::int32_t cell, std::uint32_t mode,
                                                  bool checkMode, const TMapInfo &terrain) const;

  // Cheapest chain of cells from the start to a goal (A* on hex distance; equal keys leave the
  // open queue in push order). False, with an empty output, when no goal is reachable.
  bool FindCellPath(const THexCellPathRequest &request) const;

  // The cells of the ring walk without centre whose direction from the cell lies within angle / 2
  // of the reversed direction.
  void GetCellsInCone(std::int32_t cell, float radius, const Vector3 &direction, float angle,
                      std::vector<std::int32_t> &out) const;
  // The cells a route runs through, sampled every quarter cell height, without repeats in a row.
  void GetCellsAlongSegments(const std::vector<THexSegment> &segments,
                             std::vector<std::int32_t> &out) const;
  // Drops the cells of a chain that lie near the straight line between kept cells.
  void StraightenCellPath(std::vector<std::int32_t> &cells) const;
  // Where the segment first crosses the cell's outline (edges in corner order); false when it
  // does not cross it.
  bool SegmentCrossesCellOutline(const THexSegment &segment, std::int32_t cell, Vector2 &out) const;
  // Whether every point lies in cell a or cell b.
  bool AreAllPointsInCells(const std::vector<Vector2> &points, std::int32_t a,
                           std::int32_t b) const;

  // Both offset lists of the disc of the radius, ring by ring, the origin first when withCentre.
  THexCellOffsetDisc CellOffsetDisc(float radius, bool withCentre) const;
  // The cells of the disc around the origin that lie on the map, in list order.
  void GetDiscCells(const THexCellOffsetDisc &disc, std::int32_t origin,
                    std::vector<std::int32_t> &out) const;

  // Bit n (0 to 7) of the cell's byte.
  static bool TestCellBit(const std::vector<std::uint8_t> &bits, std::int32_t cell, int n) {
    return ((bits[static_cast<std::size_t>(cell)] >> n) & 1u) != 0;
  }
  static void SetCellBit(std::vector<std::uint8_t> &bits, std::int32_t cell, int n) {
    bits[static_cast<std::size_t>(cell)] |= static_cast<std::uint8_t>(1u << n);
  }
  static void ClearCellBit(std::vector<std::uint8_t> &bits, std::int32_t cell, int n) {
    bits[static_cast<std::size_t>(cell)] &= static_cast<std::uint8_t>(~(1u << n));
  }

private:
  // Walks ring after ring around the centre; calls visit for each yielded cell, which answers
  // false to stop the walk.
  void WalkRings(std::int32_t cell, float radius, bool withCentre,
                 const std::function<bool(std::int32_t)> &visit) const;
  void WalkLayers(std::int32_t cell, const std::function<bool(const std::vector<std::int32_t> &,
                                                              std::int32_t)> &visitLayer) const;

  const THexagonMapConfig &Config;
};

} // namespace Qelvane::IA
