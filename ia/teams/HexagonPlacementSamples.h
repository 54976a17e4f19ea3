// Where several companies stand inside one hexagon cell. The deployment phase, its placement
// ghosts and the computer opponent ask for up to n positions inside the part of a cell that lies
// in one deployment zone. A table of sample points around a cell centre, built once per value of
// the UseHexagons switch, serves two ways of spreading: with hexagons on, 36 samples on two rings
// in 12 sectors, and positions are sector centroids; with hexagons off, a 31 x 31 grid over the
// cell whose samples of the zone are cut into n regions of about equal size.
#pragma once

#include "core/math/QelVector.h"
#include "ia/teams/HexagonMapConfig.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Qelvane::IA {

// The zone value of every sample around one point, as the terrain's zone query gave them.
struct THexagonSampleZones {
  std::uint8_t Flag = 0;
  std::vector<std::int32_t> Zones;
  // OR of the non-zero zone values.
  std::int32_t ZoneMask = 0;
  // Each non-zero zone value once, in order of first appearance.
  std::vector<std::int32_t> DistinctZones;
};

class THexagonPlacementSamples {
public:
  // Sectors of the ring samples and samples in each.
  static constexpr int kSectorCount = 12;
  static constexpr std::int32_t kSamplesPerSector = 3;
  // Side of the sample grid, and the grid cell of the centre (row 15, column 15).
  static constexpr std::int32_t kGridSide = 31;
  static constexpr std::int32_t kGridCentre = 480;
  // Grid samples stay inside this fraction of the cell, clear of its border.
  static constexpr float kGridScale = 0.8f;

  // The zone value of a deployment zone code: 6, 10, ..., 58 give 1 << ((code - 6) / 4); any
  // other code gives 0.
  static std::int32_t ZoneValueOfCode(std::int32_t code);

  // Builds the table for the switch value unless it was built for it already.
  void Build(const THexagonMapConfig &config, bool useHexagons);
  // Forgets the table (a world reset).
  void Reset();

  // The zone value of every sample placed around (x, y), asking zoneAt for each position.
  void ComputeSampleZones(const THexagonMapConfig &config, bool useHexagons, float x, float y,
                          const std::function<std::int32_t(float, float)> &zoneAt,
                          THexagonSampleZones &zones);
  // The same around the cell's centre.
  void GetCellSampleZones(const THexagonMapConfig &config, bool useHexagons, std::int32_t cell,
                          const std::function<std::int32_t(float, float)> &zoneAt,
                          THexagonSampleZones &zones);

  // Up to n sector centroids of the samples of zone value z in the cell (hexagons on only);
  // empty when the zone leaves too little room.
  void SpreadPositionsInSectors(const THexagonMapConfig &config, std::int32_t z, std::int32_t n,
                                std::int32_t cell, const THexagonSampleZones &zones,
                                std::vector<Vector2> &out) const;
  // n positions, one per region of the grid samples of zone value z connected to the centre
  // (hexagons off only); empty when fewer than n samples are connected.
  void SpreadPositionsInGrid(const THexagonMapConfig &config, std::int32_t z, std::int32_t n, float x,
                             float y, const THexagonSampleZones &zones,
                             std::vector<Vector2> &out) const;
  // count offsets spread on an ellipse two thirds into the cell, the first at the centre when
  // withCentre is set.
  static std::vector<Vector2> GetRingOffsets(const THexagonMapConfig &config, std::int32_t count,
                                             bool withCentre);

  bool IsBuilt() const { return Built; }
  const std::vector<Vector2> &GetOffsets() const { return Offsets; }
  const std::vector<std::int32_t> &GetSectors() const { return Sectors; }
  const std::vector<std::int32_t> &GetGridCells() const { return GridCells; }

private:
  std::vector<Vector2> Offsets;
  std::vector<std::int32_t> Sectors;
  std::vector<std::int32_t> GridCells;
  std::int32_t SamplesPerSector = 0;
  bool Mode = false;
  bool Built = false;
};

} // namespace Qelvane::IA
