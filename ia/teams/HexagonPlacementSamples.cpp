#include "ia/teams/HexagonPlacementSamples.h"

#include <array>
#include <cmath>
#include <deque>
#include <numbers>

namespace Qelvane::IA {

namespace {

// cos 30 degrees: the sector borders of the unit vector's x component.
constexpr float kPlacementSectorCos30 = 0.866025f;
// The order in which sectors give their centroids, from the fullest sector D: opposite first,
// then the quarters, then the rest.
constexpr std::int32_t kPlacementSectorOrder[12] = {0, 6, 3, 9, 5, 11, 8, 2, 7, 1, 10, 4};
// Search bounds the grid regions start from: larger than any distance on a 31 x 31 grid.
constexpr std::int32_t kPlacementFrontierBound = 305419896;
constexpr float kPlacementMeanBound = 3.054199e8f;
constexpr std::int32_t kPlacementGridCellCount = 31 * 31;
constexpr std::uint8_t kPlacementZoneSample = 255;
constexpr std::uint8_t kPlacementReached = 1;
// The cells of the seed scan: rows 1 to 29 with their neighbours inside the grid.
constexpr std::int32_t kPlacementSeedScanFirst = 32;
constexpr std::int32_t kPlacementSeedScanLast = 929;

bool IsInsidePlacementHexagon(float dx, float dy, float halfWidth, float halfHeight) {
  const float ax = std::fabs(dx);
  const float ay = std::fabs(dy);
  return ay <= halfHeight && ax <= halfWidth &&
         halfHeight * halfWidth >= ax * halfHeight + ay * halfWidth * 0.5f;
}

std::int32_t PlacementSectorOf(const Vector2 &p) {
  const float length = std::sqrt(p.x * p.x + p.y * p.y);
  const float e = length > 0.0f ? p.x / length : 0.0f;
  std::int32_t sector = 5;
  if (e >= kPlacementSectorCos30) {
    sector = 0;
  } else if (e >= 0.5f) {
    sector = 1;
  } else if (e >= 0.0f) {
    sector = 2;
  } else if (e >= -0.5f) {
    sector = 3;
  } else if (e >= -kPlacementSectorCos30) {
    sector = 4;
  }
  return p.y < 0.0f ? 11 - sector : sector;
}

std::int32_t PlacementGridSquaredDistance(std::int32_t a, std::int32_t b) {
  const std::int32_t dr = a / 31 - b / 31;
  const std::int32_t dc = a % 31 - b % 31;
  return dr * dr + dc * dc;
}

struct TPlacementSectorBin {
  std::vector<Vector2> Positions;
  std::int32_t Count = 0;
  Vector2 Sum{0.0f, 0.0f};
  Vector2 Centroid() const {
    return {Sum.x / static_cast<float>(Count), Sum.y / static_cast<float>(Count)};
  }
};

// Grows one region of at most q cells of value 1 from the seed, marking them g.
std::vector<std::int32_t> GrowPlacementGridRegion(std::array<std::uint8_t, kPlacementGridCellCount> &grid,
                                         std::int32_t seed, std::int32_t q, std::uint8_t g) {
  std::array<std::int32_t, kPlacementGridCellCount> distance{};
  std::vector<std::int32_t> region{seed};
  grid[static_cast<std::size_t>(seed)] = g;
  distance[static_cast<std::size_t>(seed)] = -1;
  if (q <= 1) {
    return region;
  }
  std::vector<std::int32_t> frontier;
  std::int32_t left = q - 1;
  std::int32_t last = seed;
  constexpr std::int32_t kSteps[4] = {1, -1, 31, -31};
  for (;;) {
    for (const std::int32_t step : kSteps) {
      const std::int32_t next = last + step;
      if (next < 0 || next >= kPlacementGridCellCount || grid[static_cast<std::size_t>(next)] != kPlacementReached ||
          distance[static_cast<std::size_t>(next)] != 0) {
        continue;
      }
      distance[static_cast<std::size_t>(next)] = PlacementGridSquaredDistance(next, seed);
      bool placed = false;
      for (std::int32_t &slot : frontier) {
        if (slot == -1) {
          slot = next;
          placed = true;
          break;
        }
      }
      if (!placed) {
        frontier.push_back(next);
      }
    }
    if (frontier.empty()) {
      break;
    }
    std::int32_t bestSlot = -1;
    std::int32_t bestDistance = kPlacementFrontierBound;
    for (std::size_t slot = 0; slot < frontier.size(); ++slot) {
      const std::int32_t cell = frontier[slot];
      if (cell != -1 && distance[static_cast<std::size_t>(cell)] < bestDistance) {
        bestDistance = distance[static_cast<std::size_t>(cell)];
        bestSlot = static_cast<std::int32_t>(slot);
      }
    }
    if (bestSlot < 0) {
      break;
    }
    last = frontier[static_cast<std::size_t>(bestSlot)];
    grid[static_cast<std::size_t>(last)] = g;
    region.push_back(last);
    if (left == 1) {
      break;
    }
    if (static_cast<std::size_t>(bestSlot) + 1 == frontier.size()) {
      frontier.pop_back();
    } else {
      frontier[static_cast<std::size_t>(bestSlot)] = -1;
    }
    --left;
  }
  return region;
}

} // namespace

std::int32_t THexagonPlacementSamples::ZoneValueOfCode(std::int32_t code) {
  if (code < 6 || code > 58 || (code - 6) % 4 != 0) {
    return 0;
  }
  return 1 << ((code - 6) / 4);
}

void THexagonPlacementSamples::Reset() {
  Offsets.clear();
  Sectors.clear();
  GridCells.clear();
  SamplesPerSector = 0;
  Built = false;
}

void THexagonPlacementSamples::Build(const THexagonMapConfig &config, bool useHexagons) {
  if (Built && Mode == useHexagons) {
    return;
  }
  Reset();
  Mode = useHexagons;
  Built = true;
  const float r = config.Radius;
  const float halfHeight = config.HalfHeight;
  if (useHexagons) {
    for (int t = 0; t < THexagonMapConfig::kCornerCount; ++t) {
      const Vector2 from = config.GetCornerOffset(t);
      const Vector2 to = config.GetCornerOffset(t + 1);
      for (int ring = 1; ring <= 2; ++ring) {
        const float s = 0.3f * static_cast<float>(ring) + 0.2f;
        const int m = 2 * ring;
        const Vector2 a{from.x * s, from.y * s};
        const Vector2 step{(to.x * s - a.x) / static_cast<float>(m + 1),
                           (to.y * s - a.y) / static_cast<float>(m + 1)};
        for (int u = 1; u <= m; ++u) {
          const Vector2 p{a.x + static_cast<float>(u) * step.x, a.y + static_cast<float>(u) * step.y};
          if (IsInsidePlacementHexagon(p.x, p.y, r, halfHeight)) {
            Offsets.push_back(p);
            Sectors.push_back(PlacementSectorOf(p));
          }
        }
      }
    }
    SamplesPerSector = kSamplesPerSector;
    return;
  }
  Offsets.push_back({0.0f, 0.0f});
  GridCells.push_back(kGridCentre);
  const float w = config.ParamWidthHexagon;
  const float h = config.Height;
  for (std::int32_t i = 0; i < kGridSide; ++i) {
    for (std::int32_t k = 0; k < kGridSide; ++k) {
      const std::int32_t j = kGridSide * i + k;
      if (i < 1 || i > 29 || k < 1 || k > 29 || j == kGridCentre) {
        continue;
      }
      const Vector2 p{-w / 2.0f + static_cast<float>(k) * w / 30.0f,
                      -h / 2.0f + static_cast<float>(i) * h / 30.0f};
      if (IsInsidePlacementHexagon(p.x, p.y, kGridScale * r, kGridScale * halfHeight)) {
        Offsets.push_back(p);
        GridCells.push_back(j);
      }
    }
  }
}

void THexagonPlacementSamples::ComputeSampleZones(
    const THexagonMapConfig &config, bool useHexagons, float x, float y,
    const std::function<std::int32_t(float, float)> &zoneAt, THexagonSampleZones &zones) {
  Build(config, useHexagons);
  zones = THexagonSampleZones{};
  zones.Zones.reserve(Offsets.size());
  for (const Vector2 &offset : Offsets) {
    const std::int32_t value = zoneAt(x + offset.x, y + offset.y);
    zones.Zones.push_back(value);
    if (value != 0 && (zones.ZoneMask & value) != value) {
      zones.ZoneMask |= value;
      zones.DistinctZones.push_back(value);
    }
  }
}

void THexagonPlacementSamples::GetCellSampleZones(
    const THexagonMapConfig &config, bool useHexagons, std::int32_t cell,
    const std::function<std::int32_t(float, float)> &zoneAt, THexagonSampleZones &zones) {
  const Vector2 centre = config.GetCellCentre(cell);
  ComputeSampleZones(config, useHexagons, centre.x, centre.y, zoneAt, zones);
}

void THexagonPlacementSamples::SpreadPositionsInSectors(const THexagonMapConfig &config,
                                                        std::int32_t z, std::int32_t n,
                                                        std::int32_t cell,
                                                        const THexagonSampleZones &zones,
                                                        std::vector<Vector2> &out) const {
  out.clear();
  if (!Built || !Mode || n <= 0) {
    return;
  }
  const Vector2 centre = config.GetCellCentre(cell);
  std::array<TPlacementSectorBin, kSectorCount> bins;
  const std::size_t samples = std::min(Offsets.size(), zones.Zones.size());
  for (std::size_t i = 0; i < samples; ++i) {
    if (zones.Zones[i] != z) {
      continue;
    }
    TPlacementSectorBin &bin = bins[static_cast<std::size_t>(Sectors[i])];
    const Vector2 p{centre.x + Offsets[i].x, centre.y + Offsets[i].y};
    bin.Positions.push_back(p);
    ++bin.Count;
    bin.Sum = {bin.Sum.x + p.x, bin.Sum.y + p.y};
  }
  std::array<Vector2, kSectorCount> centroids{};
  std::int32_t used = 0;
  std::int32_t smallest = SamplesPerSector;
  for (std::size_t b = 0; b < bins.size(); ++b) {
    if (bins[b].Count > 0) {
      centroids[b] = bins[b].Centroid();
      ++used;
      smallest = std::min(smallest, bins[b].Count);
    }
  }
  // Drop the thinnest sectors when enough others remain.
  std::int32_t thin = 0;
  for (const TPlacementSectorBin &bin : bins) {
    thin += (bin.Count > 0 && bin.Count <= smallest) ? 1 : 0;
  }
  if (thin > 0 && used - thin >= n) {
    for (TPlacementSectorBin &bin : bins) {
      if (bin.Count > 0 && bin.Count <= smallest) {
        bin = TPlacementSectorBin{};
      }
    }
    used -= thin;
  }
  if (used >= n) {
    std::size_t fullest = 0;
    for (std::size_t b = 1; b < bins.size(); ++b) {
      if (bins[b].Count > bins[fullest].Count) {
        fullest = b;
      }
    }
    for (const std::int32_t offset : kPlacementSectorOrder) {
      const std::size_t b = (fullest + static_cast<std::size_t>(offset)) % kSectorCount;
      if (bins[b].Count > 0) {
        out.push_back(centroids[b]);
        if (static_cast<std::int32_t>(out.size()) == n) {
          break;
        }
      }
    }
    return;
  }
  std::int32_t total = 0;
  for (const TPlacementSectorBin &bin : bins) {
    total += bin.Count;
  }
  if (total < n) {
    for (std::size_t b = 0; b < bins.size(); ++b) {
      if (bins[b].Count >= 2) {
        bins[b].Positions.push_back(centroids[b]);
        ++bins[b].Count;
        ++total;
      }
    }
  }
  if (total < n) {
    for (std::size_t b = 0; b < bins.size(); ++b) {
      if (bins[b].Count > 0 && bins[(b + 1) % kSectorCount].Count > 0) {
        bins[b].Positions.push_back(centroids[b]);
        ++bins[b].Count;
        ++total;
      }
    }
  }
  if (total < n) {
    return;
  }
  std::vector<Vector2> gathered;
  for (const TPlacementSectorBin &bin : bins) {
    gathered.insert(gathered.end(), bin.Positions.begin(), bin.Positions.end());
  }
  for (std::int32_t j = 0; j < n; ++j) {
    out.push_back(gathered[static_cast<std::size_t>(
        static_cast<std::int64_t>(j) * static_cast<std::int64_t>(gathered.size()) / n)]);
  }
}

void THexagonPlacementSamples::SpreadPositionsInGrid(const THexagonMapConfig &config,
                                                     std::int32_t z, std::int32_t n, float x,
                                                     float y, const THexagonSampleZones &zones,
                                                     std::vector<Vector2> &out) const {
  out.clear();
  if (!Built || Mode || n <= 0) {
    return;
  }
  std::array<std::uint8_t, kPlacementGridCellCount> grid{};
  const std::size_t samples = std::min(GridCells.size(), zones.Zones.size());
  std::int32_t start = -1;
  std::int32_t startDistance = 0;
  for (std::size_t i = 0; i < samples; ++i) {
    if (zones.Zones[i] != z) {
      continue;
    }
    const std::int32_t cell = GridCells[i];
    grid[static_cast<std::size_t>(cell)] = kPlacementZoneSample;
    const std::int32_t distance = PlacementGridSquaredDistance(cell, GridCells[0]);
    if (start < 0 || distance < startDistance) {
      start = cell;
      startDistance = distance;
    }
  }
  if (start < 0) {
    return;
  }
  // Breadth-first fill of the samples connected to the start.
  std::int32_t filled = 0;
  std::deque<std::int32_t> queue{start};
  grid[static_cast<std::size_t>(start)] = kPlacementReached;
  while (!queue.empty()) {
    const std::int32_t cell = queue.front();
    queue.pop_front();
    ++filled;
    for (const std::int32_t step : {1, -1, -31, 31}) {
      const std::int32_t next = cell + step;
      if (next >= 0 && next < kPlacementGridCellCount && grid[static_cast<std::size_t>(next)] == kPlacementZoneSample) {
        grid[static_cast<std::size_t>(next)] = kPlacementReached;
        queue.push_back(next);
      }
    }
  }
  if (filled < n) {
    return;
  }
  const std::int32_t q = filled / n + (filled % n != 0 ? 1 : 0);
  std::vector<std::vector<std::int32_t>> regions;
  std::int32_t remaining = filled;
  std::uint8_t g = 2;
  while (remaining > 0) {
    std::int32_t seed = -1;
    std::int32_t lastSeen = -1;
    std::int32_t bestCount = 10;
    std::int32_t bestDistance = 0;
    for (std::int32_t cell = kPlacementSeedScanFirst; cell <= kPlacementSeedScanLast; ++cell) {
      if (grid[static_cast<std::size_t>(cell)] != kPlacementReached) {
        continue;
      }
      lastSeen = cell;
      std::int32_t count = 0;
      for (const std::int32_t step : {1, -1, 30, -30, 31, -31, 32, -32}) {
        count += grid[static_cast<std::size_t>(cell + step)] == kPlacementReached ? 1 : 0;
      }
      if (count == 0) {
        continue;
      }
      const std::int32_t distance = PlacementGridSquaredDistance(cell, GridCells[0]);
      if (count <= bestCount && distance > bestDistance) {
        seed = cell;
        bestCount = count;
        bestDistance = distance;
      }
    }
    if (seed < 0) {
      seed = lastSeen;
    }
    if (seed < 0) {
      break;
    }
    regions.push_back(GrowPlacementGridRegion(grid, seed, q, g));
    remaining -= static_cast<std::int32_t>(regions.back().size());
    ++g;
  }
  for (std::size_t i = 0; i < regions.size(); ++i) {
    for (std::size_t j = i + 1; j < regions.size(); ++j) {
      if (regions[j].size() > regions[i].size()) {
        std::swap(regions[i], regions[j]);
      }
    }
  }
  if (regions.size() > static_cast<std::size_t>(n)) {
    regions.resize(static_cast<std::size_t>(n));
  }
  const float w = config.ParamWidthHexagon;
  const float h = config.Height;
  for (const std::vector<std::int32_t> &region : regions) {
    float meanColumn = 0.0f;
    float meanRow = 0.0f;
    for (const std::int32_t cell : region) {
      meanColumn += static_cast<float>(cell % 31);
      meanRow += static_cast<float>(cell / 31);
    }
    meanColumn /= static_cast<float>(region.size());
    meanRow /= static_cast<float>(region.size());
    std::int32_t nearest = region.front();
    float best = kPlacementMeanBound;
    for (const std::int32_t cell : region) {
      const float dc = static_cast<float>(cell % 31) - meanColumn;
      const float dr = static_cast<float>(cell / 31) - meanRow;
      const float distance = dc * dc + dr * dr;
      if (distance < best) {
        best = distance;
        nearest = cell;
      }
    }
    out.push_back({x - w / 2.0f + static_cast<float>(nearest % 31) * w / 30.0f,
                   y - h / 2.0f + static_cast<float>(nearest / 31) * h / 30.0f});
  }
}

std::vector<Vector2> THexagonPlacementSamples::GetRingOffsets(const THexagonMapConfig &config,
                                                              std::int32_t count, bool withCentre) {
  std::vector<Vector2> offsets;
  if (count <= 0) {
    return offsets;
  }
  if (withCentre) {
    offsets.push_back({0.0f, 0.0f});
  }
  const std::int32_t m = count - (withCentre ? 1 : 0);
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  for (std::int32_t j = 0; j < m; ++j) {
    float theta = static_cast<float>(kTwoPi * j / m);
    // Into [-pi, pi).
    const float turns = theta / static_cast<float>(kTwoPi);
    if (turns - std::floor(turns) >= 0.5f) {
      theta -= static_cast<float>(kTwoPi) * (std::floor(turns) + 1.0f);
    } else {
      theta -= static_cast<float>(kTwoPi) * std::floor(turns);
    }
    offsets.push_back({std::cos(theta) * config.Radius * 2.0f / 3.0f,
                       std::sin(theta) * config.HalfHeight * 2.0f / 3.0f});
  }
  return offsets;
}

} // namespace Qelvane::IA
