#include "ia/data/VisionCacheGeneration.h"

#include "core3d/world/WorldFloor.h"
#include "ia/data/MapInfoVisionCache.h"
#include "ia/teams/HexagonMapConfig.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

namespace Qelvane::IA {

namespace {

struct TCorner {
  float X;
  float Y;
  float Ground;
  // The hexagons on the grid that touch the corner.
  std::int32_t Hexagons[3];
  int HexagonCount;
};

// A record that no line has touched: every pair's maximum is below its minimum.
TVisionCacheRecord EmptyRecord() {
  TVisionCacheRecord record{};
  for (int pair = 0; pair < 4; ++pair) {
    record.Values[2 * pair] = std::numeric_limits<float>::infinity();
    record.Values[2 * pair + 1] = -std::numeric_limits<float>::infinity();
  }
  return record;
}

std::array<std::uint32_t, 8> RecordBits(const TVisionCacheRecord &record) {
  std::array<std::uint32_t, 8> bits{};
  std::memcpy(bits.data(), record.Values, sizeof(record.Values));
  return bits;
}

TCorner MakeCorner(const TVisionCacheGenerationSettings &s, std::int32_t hexagon, int corner) {
  const std::int32_t column = hexagon % s.Columns;
  const std::int32_t row = hexagon / s.Columns;
  const bool odd = column % 2 != 0;
  const float centreX = static_cast<float>(column) * 0.75f * s.HexagonWidth;
  const float centreY = static_cast<float>(row) * s.HexagonHeight + (odd ? s.HexagonHeight / 2 : 0);
  TCorner c{};
  c.X = centreX + (corner == 0 ? -0.25f : 0.25f) * s.HexagonWidth;
  c.Y = centreY - s.HexagonHeight / 2.0f;
  c.Hexagons[c.HexagonCount++] = hexagon;
  if (row >= 1) {
    c.Hexagons[c.HexagonCount++] = hexagon - s.Columns;
  }
  const std::int32_t sideColumn = corner == 0 ? column - 1 : column + 1;
  const std::int32_t sideRow = odd ? row : row - 1;
  if (sideColumn >= 0 && sideColumn < s.Columns && sideRow >= 0) {
    c.Hexagons[c.HexagonCount++] = sideRow * s.Columns + sideColumn;
  }
  return c;
}

} // namespace

bool MakeVisionCacheGenerationSettings(const THexagonMapConfig &config,
                                       const TMapInfoVisionCache &cache, std::int32_t signature,
                                       TVisionCacheGenerationSettings &settings) {
  if (!config.Initialised) {
    return false;
  }
  settings = TVisionCacheGenerationSettings{};
  settings.HexagonWidth = config.ParamWidthHexagon;
  settings.HexagonHeight = config.Height;
  settings.Columns = config.Columns;
  settings.Rows = config.Rows;
  settings.Signature = signature;
  settings.Ray = cache.Ray;
  settings.GroundRay = cache.GroundRay;
  settings.VerticalShiftGround = cache.VerticalShiftGround;
  settings.VerticalShiftAir = cache.VerticalShiftAir;
  if (cache.WorldFloorMeshKdTree) {
    settings.MinX = cache.WorldFloorMeshKdTree->GetBoxMin().x;
    settings.MinY = cache.WorldFloorMeshKdTree->GetBoxMin().y;
    settings.MaxX = cache.WorldFloorMeshKdTree->GetBoxMax().x;
    settings.MaxY = cache.WorldFloorMeshKdTree->GetBoxMax().y;
  }
  return true;
}

TVisionCacheFileData GenerateVisionCache(const TVisionCacheGenerationSettings &s,
                                         const TVisionCacheGroundHeight &groundHeight,
                                         const TVisionCacheLineOfSight &lineOfSight) {
  TVisionCacheFileData data;
  data.Signature = s.Signature;
  data.HexagonWidth = s.HexagonWidth;
  data.HexagonHeight = s.HexagonHeight;
  data.Columns = s.Columns;
  data.Rows = s.Rows;
  if (s.Columns <= 0 || s.Rows <= 0) {
    data.IndexWidth = 1;
    data.OffsetTableStride = 1;
    data.OffsetTable.push_back(-1);
    return data;
  }

  // Corners on the ground, with their heights.
  std::vector<TCorner> corners;
  const std::int32_t hexagons = s.Columns * s.Rows;
  for (std::int32_t hexagon = 0; hexagon < hexagons; ++hexagon) {
    for (int corner = 0; corner < 2; ++corner) {
      TCorner c = MakeCorner(s, hexagon, corner);
      if (c.X >= s.MinX && c.X <= s.MaxX && c.Y >= s.MinY && c.Y <= s.MaxY) {
        c.Ground = groundHeight(c.X, c.Y);
        corners.push_back(c);
      }
    }
  }

  // Records of the hexagon pairs (a <= b), in pair order so the output never depends on hashing.
  std::map<std::pair<std::int32_t, std::int32_t>, TVisionCacheRecord> pairs;
  const float shifts[2] = {s.VerticalShiftGround, s.VerticalShiftAir};
  const auto withinSq = [&](std::int32_t a, std::int32_t b, float limit) {
    const std::int32_t low = std::min(a, b), high = std::max(a, b);
    const std::int32_t colA = low % s.Columns;
    const float distanceSq = TMapInfoVisionCache::MinDistanceSqShape(
        high % s.Columns - colA, high / s.Columns - low / s.Columns, colA % 2 != 0,
        s.HexagonWidth, s.HexagonHeight);
    return distanceSq <= limit * limit;
  };
  for (const TCorner &p : corners) {
    for (const TCorner &q : corners) {
      const float distance = std::hypot(q.X - p.X, q.Y - p.Y);
      if (distance > s.Ray) {
        continue;
      }
      for (int observerLevel = 0; observerLevel < 2; ++observerLevel) {
        for (int targetLevel = 0; targetLevel < 2; ++targetLevel) {
          const bool groundToGround = observerLevel == 0 && targetLevel == 0;
          if (groundToGround && distance > s.GroundRay) {
            continue;
          }
          const float loss = lineOfSight(Vector3{p.X, p.Y, p.Ground + shifts[observerLevel]},
                                         Vector3{q.X, q.Y, q.Ground + shifts[targetLevel]});
          const float limit = groundToGround ? s.GroundRay : s.Ray;
          for (int i = 0; i < p.HexagonCount; ++i) {
            for (int j = 0; j < q.HexagonCount; ++j) {
              const std::int32_t a = p.Hexagons[i];
              const std::int32_t b = q.Hexagons[j];
              if (!withinSq(a, b, limit)) {
                continue;
              }
              const bool inOrder = a <= b;
              const int pair = inOrder ? observerLevel + 2 * targetLevel
                                       : targetLevel + 2 * observerLevel;
              auto [entry, fresh] =
                  pairs.try_emplace({std::min(a, b), std::max(a, b)}, EmptyRecord());
              (void)fresh;
              float &low = entry->second.Values[2 * pair];
              float &high = entry->second.Values[2 * pair + 1];
              low = std::min(low, loss);
              high = std::max(high, loss);
            }
          }
        }
      }
    }
  }

  // Shape of the offset table: every (dc, dr) that holds a pair.
  const auto columnOffset = [&](const auto &key) {
    return key.second % s.Columns - key.first % s.Columns;
  };
  const auto rowOffset = [&](const auto &key) {
    return key.second / s.Columns - key.first / s.Columns;
  };
  std::int32_t gco = 0;
  std::int32_t gro = 0;
  for (const auto &[key, record] : pairs) {
    gco = std::max(gco, std::abs(columnOffset(key)));
    gro = std::max(gro, rowOffset(key));
  }
  const std::int32_t stride = 2 * gco + 1;
  data.GreatestColumnOffset = gco;
  data.GreatestRowOffset = gro;
  data.OffsetTableStride = stride;
  data.OffsetTable.Resize(static_cast<std::uint32_t>(stride * (gro + 1)), -1);
  const auto tableEntry = [&](std::int32_t dc, std::int32_t dr) -> std::int32_t & {
    return data.OffsetTable[static_cast<std::uint32_t>(gco + stride * dr + dc)];
  };
  for (const auto &[key, record] : pairs) {
    tableEntry(columnOffset(key), rowOffset(key)) = 0;
  }
  std::int64_t slotCount = 0;
  for (std::int32_t dr = 0; dr <= gro; ++dr) {
    for (std::int32_t dc = -gco; dc <= gco; ++dc) {
      std::int32_t &base = tableEntry(dc, dr);
      if (base == -1) {
        continue;
      }
      base = static_cast<std::int32_t>(slotCount);
      slotCount += VisionCacheSlotsAtOffset(s.Columns, s.Rows, dc, dr);
    }
  }

  // Every slot of a used offset holds a record; slots of pairs without lines hold the empty one.
  std::vector<const TVisionCacheRecord *> slotRecords(static_cast<std::size_t>(slotCount), nullptr);
  for (const auto &[key, record] : pairs) {
    const std::int32_t dc = columnOffset(key);
    const std::int32_t firstColumn = std::min(key.first % s.Columns, key.second % s.Columns);
    const std::int64_t slot = firstColumn +
                              static_cast<std::int64_t>(s.Columns - std::abs(dc)) *
                                  (key.first / s.Columns) +
                              tableEntry(dc, rowOffset(key));
    slotRecords[static_cast<std::size_t>(slot)] = &record;
  }
  const TVisionCacheRecord empty = EmptyRecord();
  std::map<std::array<std::uint32_t, 8>, std::uint32_t> recordIndex;
  std::vector<std::uint32_t> indices;
  indices.reserve(slotRecords.size());
  for (const TVisionCacheRecord *record : slotRecords) {
    const TVisionCacheRecord &value = record != nullptr ? *record : empty;
    auto [entry, fresh] = recordIndex.try_emplace(RecordBits(value), data.Records.size());
    if (fresh) {
      data.Records.push_back(value);
    }
    indices.push_back(entry->second);
  }
  data.IndexWidth = VisionCacheIndexWidthFor(data.Records.size());
  data.FourthInteger = static_cast<std::int32_t>(slotCount);
  data.PackedIndices = PackVisionCacheIndices(indices.data(),
                                              static_cast<std::uint32_t>(indices.size()),
                                              data.IndexWidth);
  return data;
}

} // namespace Qelvane::IA
