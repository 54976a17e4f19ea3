#include "ia/phases/TriangleTerrainZoneQueryEngine.h"

#include "core/files/AbstractMemoryStream.h"
#include "core/files/FileSystemComponent.h"
#include "core/files/VirtualFileSystem.h"
#include "core/geometry2d/PlanarIntersections.h"
#include "core/runtime/Exception.h"
#include "core/runtime/MessageBox.h"
#include "ia/phases/KordaneTerrain.h"
#include "ia/phases/ZoneMeshFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <emmintrin.h>
#include <limits>
#include <unordered_map>

namespace Qelvane::IA {

namespace {

constexpr float kZoneMaxFloat = std::numeric_limits<float>::max();
constexpr const char *kZoneMeshPath = "DATASMAP:/Surfaces/Zones.mesh";

// The cell coordinate of a scaled position, clamped into [0, count - 1]; NaN gives 0.
std::int32_t ZoneClampCell(float scaled, std::int32_t count) {
  if (!(scaled >= 0.0f)) {
    return 0;
  }
  if (scaled >= static_cast<float>(count)) {
    return count - 1;
  }
  return std::min(static_cast<std::int32_t>(std::floor(scaled)), count - 1);
}

float ZoneCross(const Vector2 &a, const Vector2 &b) { return a.x * b.y - a.y * b.x; }

// Removes later copies of equal values, keeping the first of each in its place.
template <class V> void RemoveLaterZoneDuplicates(V &values) {
  const std::uint32_t count = values.size();
  if (count < 2) {
    return;
  }
  using T = std::remove_reference_t<decltype(values[0])>;
  struct TEntry {
    T Value;
    std::uint32_t Position;
  };
  TContiguousVectorWithInSituStorage<TEntry, 512> sorted;
  sorted.Reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    sorted.push_back(TEntry{values[i], i});
  }
  std::sort(sorted.begin(), sorted.end(), [](const TEntry &a, const TEntry &b) {
    return a.Value != b.Value ? std::less<T>()(a.Value, b.Value) : a.Position < b.Position;
  });
  TContiguousVectorWithInSituStorage<std::uint8_t, 512> keep;
  keep.Resize(count, 1);
  for (std::uint32_t i = 1; i < count; ++i) {
    if (sorted[i].Value == sorted[i - 1].Value) {
      keep[sorted[i].Position] = 0;
    }
  }
  std::uint32_t written = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (keep[i] != 0) {
      values[written++] = values[i];
    }
  }
  values.Resize(written);
}

} // namespace

TTriangleTerrainZoneQueryEngine::~TTriangleTerrainZoneQueryEngine() { Clear(); }

void TTriangleTerrainZoneQueryEngine::Clear() {
  evector<TTriangleListInCell *> distinct = Cells;
  std::sort(distinct.begin(), distinct.end());
  TTriangleListInCell *previous = nullptr;
  for (TTriangleListInCell *list : distinct) {
    if (list != nullptr && list != previous) {
      delete list;
    }
    previous = list;
  }
  Cells.Clear();
  Triangles.Clear();
  ZoneIndex.Clear();
  Edges.Clear();
  Vertices.Clear();
  Texts.Clear();
  MaskTable.fill(0);
  Bounds = Box2{{kZoneMaxFloat, kZoneMaxFloat}, {-kZoneMaxFloat, -kZoneMaxFloat}};
}

bool TTriangleTerrainZoneQueryEngine::LoadZoneMesh() {
  refptr<TAbstractMemoryStream> stream;
  if (TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance()) {
    try {
      stream = fileSystem->OpenStream(TFileName(kZoneMeshPath), FileOpenRead);
    } catch (const EException &) {
      // No "DATASMAP" mounted: the same as a map without the file.
      stream = nullptr;
    }
  }
  if (stream == nullptr) {
    TMessageBoxDescription box;
    box.SourceLine = __LINE__;
    box.Icon = MBI_Error;
    box.Buttons = MBB_IgnoreOnceIgnoreAlwaysQuit;
    box.Caption = "Quit game ?";
    ShowMessageBox(box,
                   u"Les nouvelles infos g\u00e9om\u00e9triques de zones de terrain ne sont pas "
                   u"pr\u00e9sentes sur cette map.\nLe moteur consid\u00e9rera qu'il n'y a que du "
                   u"terrain par d\u00e9faut.\nPour rem\u00e9dier \u00e0 cela, lancez un bake and "
                   u"pack.\n",
                   nullptr, 0);
    return false;
  }
  LoadZoneMeshFromMemory(stream->GetData(), stream->GetSize());
  return true;
}

int TTriangleTerrainZoneQueryEngine::LoadZoneMeshFromMemory(const void *data, std::uint32_t size) {
  Clear();
  evector<TZoneMeshTriangle> raw;
  const EZoneMeshResult result = ReadZoneMesh(data, size, raw, Vertices, Texts, Bounds);
  // A damaged file still gives what was read before the damage.
  for (const TZoneMeshTriangle &triangle : raw) {
    if ((triangle.Code & 2) == 0 || triangle.Code == 2) {
      continue;
    }
    const std::uint32_t mask = TerrainMaskOfCode(triangle.Code);
    const std::uint8_t index =
        mask == 0 ? kNoZoneIndex : static_cast<std::uint8_t>(31 - std::countl_zero(mask));
    Triangles.push_back({triangle.Vertex[0], triangle.Vertex[1], triangle.Vertex[2]});
    ZoneIndex.push_back(index);
    MaskTable[index] = mask;
    TTriangleEdges edges{};
    for (int e = 0; e < 4; ++e) {
      const Vector2 &from = Vertices[static_cast<std::uint32_t>(triangle.Vertex[e % 3])];
      const Vector2 &to = Vertices[static_cast<std::uint32_t>(triangle.Vertex[(e + 1) % 3])];
      edges.X[e] = from.x;
      edges.Y[e] = from.y;
      edges.Ex[e] = to.x - from.x;
      edges.Ey[e] = to.y - from.y;
    }
    Edges.push_back(edges);
  }
  // Without a vertex section the box stays inverted: every point lies outside it.
  if (!(Bounds.min.x <= Bounds.max.x && Bounds.min.y <= Bounds.max.y)) {
    return result;
  }
  Bounds.min = Vector2{Bounds.min.x - kBoundsMargin, Bounds.min.y - kBoundsMargin};
  Bounds.max = Vector2{Bounds.max.x + kBoundsMargin, Bounds.max.y + kBoundsMargin};
  BuildGrid();
  ShareIdenticalLists();
  return result;
}

void TTriangleTerrainZoneQueryEngine::BuildGrid() {
  Columns = kGridSize;
  Rows = kGridSize;
  CellWidth = (Bounds.max.x - Bounds.min.x) / static_cast<float>(Columns);
  CellHeight = (Bounds.max.y - Bounds.min.y) / static_cast<float>(Rows);
  InverseCellWidth = 1.0f / CellWidth;
  InverseCellHeight = 1.0f / CellHeight;
  Cells.Resize(static_cast<std::uint32_t>(Columns * Rows), nullptr);
  for (std::uint32_t triangle = 0; triangle < Triangles.size(); ++triangle) {
    const Vector2 &a = Vertices[static_cast<std::uint32_t>(Triangles[triangle][0])];
    const Vector2 &b = Vertices[static_cast<std::uint32_t>(Triangles[triangle][1])];
    const Vector2 &c = Vertices[static_cast<std::uint32_t>(Triangles[triangle][2])];
    const std::int32_t c0 = ColumnOf(std::min({a.x, b.x, c.x}));
    const std::int32_t c1 = ColumnOf(std::max({a.x, b.x, c.x}));
    const std::int32_t r0 = RowOf(std::min({a.y, b.y, c.y}));
    const std::int32_t r1 = RowOf(std::max({a.y, b.y, c.y}));
    for (std::int32_t row = std::min(r0, r1); row <= std::max(r0, r1); ++row) {
      for (std::int32_t column = std::min(c0, c1); column <= std::max(c0, c1); ++column) {
        Box2 rectangle;
        rectangle.min = Vector2{Bounds.min.x + CellWidth * static_cast<float>(column) - kCellMargin,
                                Bounds.min.y + CellHeight * static_cast<float>(row) - kCellMargin};
        rectangle.max =
            Vector2{Bounds.min.x + CellWidth * static_cast<float>(column + 1) + kCellMargin,
                    Bounds.min.y + CellHeight * static_cast<float>(row + 1) + kCellMargin};
        if (!TriangleIntersectsRect(a, b, c, rectangle)) {
          continue;
        }
        TTriangleListInCell *&list = Cells[static_cast<std::uint32_t>(column + row * Columns)];
        if (list == nullptr) {
          list = new TTriangleListInCell();
        }
        list->Triangles.push_back(static_cast<std::int32_t>(triangle));
        list->ZoneMask |= MaskTable[ZoneIndex[triangle]];
      }
    }
  }
}

void TTriangleTerrainZoneQueryEngine::ShareIdenticalLists() {
  std::unordered_map<std::uint64_t, evector<TTriangleListInCell *>> byContent;
  for (TTriangleListInCell *&list : Cells) {
    if (list == nullptr) {
      continue;
    }
    std::uint64_t key = 1469598103934665603ull;
    for (std::int32_t triangle : list->Triangles) {
      key = (key ^ static_cast<std::uint32_t>(triangle)) * 1099511628211ull;
    }
    evector<TTriangleListInCell *> &candidates = byContent[key];
    TTriangleListInCell *same = nullptr;
    for (TTriangleListInCell *candidate : candidates) {
      if (candidate->Triangles == list->Triangles) {
        same = candidate;
        break;
      }
    }
    if (same != nullptr) {
      delete list;
      list = same;
    } else {
      candidates.push_back(list);
    }
  }
}

std::int32_t TTriangleTerrainZoneQueryEngine::ColumnOf(float x) const {
  return ZoneClampCell((x - Bounds.min.x) * InverseCellWidth, Columns);
}

std::int32_t TTriangleTerrainZoneQueryEngine::RowOf(float y) const {
  return ZoneClampCell((y - Bounds.min.y) * InverseCellHeight, Rows);
}

bool TTriangleTerrainZoneQueryEngine::InsideBounds(const Vector2 &point) const {
  return point.x >= Bounds.min.x && point.x <= Bounds.max.x && point.y >= Bounds.min.y &&
         point.y <= Bounds.max.y;
}

std::uint32_t TTriangleTerrainZoneQueryEngine::GetZoneMaskOfTriangle(std::uint32_t triangle) const {
  return triangle < ZoneIndex.size() ? MaskTable[ZoneIndex[triangle]] : 0u;
}

const TTriangleListInCell *TTriangleTerrainZoneQueryEngine::GetCell(std::int32_t column,
                                                                    std::int32_t row) const {
  if (column < 0 || row < 0 || column >= Columns || row >= Rows) {
    return nullptr;
  }
  return Cells[static_cast<std::uint32_t>(column + row * Columns)];
}

std::uint32_t TTriangleTerrainZoneQueryEngine::CountDistinctCellLists() const {
  evector<TTriangleListInCell *> distinct = Cells;
  std::sort(distinct.begin(), distinct.end());
  std::uint32_t count = 0;
  TTriangleListInCell *previous = nullptr;
  for (TTriangleListInCell *list : distinct) {
    count += list != nullptr && list != previous ? 1 : 0;
    previous = list;
  }
  return count;
}

// --- Point tests ---

bool TTriangleTerrainZoneQueryEngine::PointInTriangle(std::int32_t triangle,
                                                      const Vector2 &point) const {
  const TTriangleEdges &edges = Edges[static_cast<std::uint32_t>(triangle)];
  if (ScalarPointTests) {
    // Strictly on the right of every edge: (Y - X) x (P - X) < 0.
    for (int e = 0; e < 3; ++e) {
      const float cross = edges.Ex[e] * (point.y - edges.Y[e]) - edges.Ey[e] * (point.x - edges.X[e]);
      if (!(cross < 0.0f)) {
        return false;
      }
    }
    return true;
  }
  const __m128 px = _mm_set1_ps(point.x);
  const __m128 py = _mm_set1_ps(point.y);
  const __m128 cross =
      _mm_sub_ps(_mm_mul_ps(_mm_loadu_ps(edges.Ex), _mm_sub_ps(py, _mm_loadu_ps(edges.Y))),
                 _mm_mul_ps(_mm_loadu_ps(edges.Ey), _mm_sub_ps(px, _mm_loadu_ps(edges.X))));
  return _mm_movemask_ps(_mm_cmplt_ps(cross, _mm_setzero_ps())) == 0xF;
}

std::uint32_t TTriangleTerrainZoneQueryEngine::FourPointsInTriangle(std::int32_t triangle,
                                                                    const float *xs,
                                                                    const float *ys) const {
  const TTriangleEdges &edges = Edges[static_cast<std::uint32_t>(triangle)];
  if (ScalarPointTests) {
    std::uint32_t bits = 0;
    for (std::uint32_t lane = 0; lane < 4; ++lane) {
      bits |= PointInTriangle(triangle, Vector2{xs[lane], ys[lane]}) ? 1u << lane : 0u;
    }
    return bits;
  }
  const __m128 px = _mm_loadu_ps(xs);
  const __m128 py = _mm_loadu_ps(ys);
  __m128 inside = _mm_castsi128_ps(_mm_set1_epi32(-1));
  for (int e = 0; e < 3; ++e) {
    const __m128 cross = _mm_sub_ps(
        _mm_mul_ps(_mm_set1_ps(edges.Ex[e]), _mm_sub_ps(py, _mm_set1_ps(edges.Y[e]))),
        _mm_mul_ps(_mm_set1_ps(edges.Ey[e]), _mm_sub_ps(px, _mm_set1_ps(edges.X[e]))));
    inside = _mm_and_ps(inside, _mm_cmplt_ps(cross, _mm_setzero_ps()));
  }
  return static_cast<std::uint32_t>(_mm_movemask_ps(inside));
}

// --- Point queries ---

std::uint32_t TTriangleTerrainZoneQueryEngine::BestZoneInList(const TTriangleListInCell &list,
                                                              const Vector2 &point,
                                                              std::uint32_t mask) const {
  std::uint32_t best = 0;
  std::int32_t bestPriority = 0;
  for (std::int32_t triangle : list.Triangles) {
    const std::uint32_t zone = MaskTable[ZoneIndex[static_cast<std::uint32_t>(triangle)]];
    if ((zone & mask) == 0 || zone == best) {
      continue;
    }
    const std::int32_t priority = TerrainZonePriority(zone);
    if (priority < bestPriority) {
      continue;
    }
    if (PointInTriangle(triangle, point)) {
      best = zone;
      bestPriority = priority;
    }
  }
  return best;
}

void TTriangleTerrainZoneQueryEngine::GetZoneAt(std::uint32_t &zone, const Vector2 &point,
                                                std::uint32_t mask) const {
  zone = 0;
  if (Cells.empty() || !InsideBounds(point)) {
    return;
  }
  if (const TTriangleListInCell *list = GetCell(ColumnOf(point.x), RowOf(point.y))) {
    zone = BestZoneInList(*list, point, mask);
  }
}

void TTriangleTerrainZoneQueryEngine::GetZonesInOneCell(std::uint32_t *zones,
                                                        const Vector2 *points, std::uint32_t count,
                                                        const TTriangleListInCell &list,
                                                        std::uint32_t mask) const {
  // Four points per pass; a short last group repeats its last point in the spare lanes.
  for (std::uint32_t first = 0; first < count; first += 4) {
    const std::uint32_t lanes = std::min<std::uint32_t>(4, count - first);
    float xs[4];
    float ys[4];
    for (std::uint32_t lane = 0; lane < 4; ++lane) {
      const Vector2 &point = points[first + std::min(lane, lanes - 1)];
      xs[lane] = point.x;
      ys[lane] = point.y;
    }
    std::uint32_t best[4] = {0, 0, 0, 0};
    std::int32_t bestPriority[4] = {0, 0, 0, 0};
    for (std::int32_t triangle : list.Triangles) {
      const std::uint32_t zone = MaskTable[ZoneIndex[static_cast<std::uint32_t>(triangle)]];
      if ((zone & mask) == 0) {
        continue;
      }
      const std::int32_t priority = TerrainZonePriority(zone);
      const std::uint32_t inside = FourPointsInTriangle(triangle, xs, ys);
      for (std::uint32_t lane = 0; lane < lanes; ++lane) {
        if (zone != best[lane] && priority >= bestPriority[lane] && (inside >> lane & 1u) != 0) {
          best[lane] = zone;
          bestPriority[lane] = priority;
        }
      }
    }
    for (std::uint32_t lane = 0; lane < lanes; ++lane) {
      zones[first + lane] = best[lane];
    }
  }
}

void TTriangleTerrainZoneQueryEngine::GetZonesAt(std::uint32_t *zones, const Vector2 *points,
                                                 std::uint32_t count, std::uint32_t mask) const {
  // Cell of each point, -1 outside the box; the next point's cell is kept for the next run.
  auto cellOf = [this](const Vector2 &point) -> std::int32_t {
    return Cells.empty() || !InsideBounds(point) ? -1 : ColumnOf(point.x) + RowOf(point.y) * Columns;
  };
  std::uint32_t i = 0;
  std::int32_t cell = count > 0 ? cellOf(points[0]) : -1;
  while (i < count) {
    std::uint32_t end = i + 1;
    std::int32_t nextCell = -1;
    while (end < count) {
      nextCell = cellOf(points[end]);
      if (nextCell != cell || cell < 0) {
        break;
      }
      ++end;
    }
    const TTriangleListInCell *list = cell < 0 ? nullptr : Cells[static_cast<std::uint32_t>(cell)];
    if (list == nullptr) {
      std::fill(zones + i, zones + end, 0u);
    } else if (end - i == 1) {
      zones[i] = BestZoneInList(*list, points[i], mask);
    } else {
      GetZonesInOneCell(zones + i, points + i, end - i, *list, mask);
    }
    i = end;
    cell = nextCell;
  }
}

// --- Segments ---

std::uint32_t TTriangleTerrainZoneQueryEngine::CrossEdges(std::int32_t triangle,
                                                          const Vector2 &origin,
                                                          const Vector2 &direction, float length,
                                                          float *ts, std::int32_t *edges) const {
  const auto &corners = Triangles[static_cast<std::uint32_t>(triangle)];
  std::uint32_t count = 0;
  for (std::int32_t e = 0; e < 3; ++e) {
    const Vector2 &from = Vertices[static_cast<std::uint32_t>(corners[static_cast<std::size_t>(e)])];
    const Vector2 &to =
        Vertices[static_cast<std::uint32_t>(corners[static_cast<std::size_t>((e + 1) % 3)])];
    const Vector2 edge{to.x - from.x, to.y - from.y};
    const float denominator = ZoneCross(direction, edge);
    if (denominator == 0.0f) {
      continue;
    }
    const Vector2 offset{from.x - origin.x, from.y - origin.y};
    const float t = ZoneCross(offset, edge) / denominator;
    const float s = ZoneCross(offset, direction) / denominator;
    if (t >= 0.0f && t <= length && s >= 0.0f && s <= 1.0f) {
      ts[count] = t;
      edges[count] = e;
      ++count;
    }
  }
  return count;
}

void TTriangleTerrainZoneQueryEngine::TraverseSegment(TZoneRunList &runs,
                                                      const TTerrainSegment &segment,
                                                      std::uint32_t mask,
                                                      Vector2 *entryNormal) const {
  runs.ClearKeepingStorage();
  if (entryNormal != nullptr) {
    *entryNormal = Vector2{0.0f, 0.0f};
  }
  const float length = segment.Length;
  if (Triangles.empty() || Cells.empty()) {
    runs.push_back(TZoneRun{1.0f, 0});
    return;
  }
  const Vector2 origin = segment.Origin;
  const Vector2 direction = segment.Direction;
  const Vector2 end{origin.x + length * direction.x, origin.y + length * direction.y};

  // Cell lists along the segment.
  TContiguousVectorWithInSituStorage<const TTriangleListInCell *, 256> lists;
  auto addCell = [&](std::int32_t column, std::int32_t row) {
    const TTriangleListInCell *list = GetCell(column, row);
    if (list != nullptr && (lists.empty() || lists.back() != list)) {
      lists.push_back(list);
    }
  };
  const Vector2 &left = origin.x <= end.x ? origin : end;
  const Vector2 &right = origin.x <= end.x ? end : origin;
  const std::int32_t firstColumn = ColumnOf(left.x);
  const std::int32_t lastColumn = ColumnOf(right.x);
  if (firstColumn == lastColumn || !(right.x > left.x)) {
    const std::int32_t fromRow = RowOf(origin.y);
    const std::int32_t toRow = RowOf(end.y);
    const std::int32_t step = fromRow <= toRow ? 1 : -1;
    for (std::int32_t row = fromRow;; row += step) {
      addCell(firstColumn, row);
      if (row == toRow) {
        break;
      }
    }
  } else {
    const float slope = (right.y - left.y) / (right.x - left.x);
    for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
      const float x0 = Bounds.min.x + CellWidth * static_cast<float>(column);
      const float y0 = left.y + (x0 - left.x) * slope;
      const float y1 = left.y + (x0 + CellWidth - left.x) * slope;
      const std::int32_t row0 = RowOf(std::min(y0, y1));
      const std::int32_t row1 = RowOf(std::max(y0, y1));
      for (std::int32_t row = row0; row <= row1; ++row) {
        addCell(column, row);
      }
    }
  }
  RemoveLaterZoneDuplicates(lists);

  // The triangles of the query's zones, once each.
  TContiguousVectorWithInSituStorage<std::int32_t, 512> gathered;
  for (const TTriangleListInCell *list : lists) {
    if ((list->ZoneMask & mask) == 0) {
      continue;
    }
    for (std::int32_t triangle : list->Triangles) {
      if ((MaskTable[ZoneIndex[static_cast<std::uint32_t>(triangle)]] & mask) != 0) {
        gathered.push_back(triangle);
      }
    }
  }
  RemoveLaterZoneDuplicates(gathered);

  // The stretch of the segment inside each triangle.
  TContiguousVectorWithInSituStorage<TInterval, 256> intervals;
  for (std::int32_t triangle : gathered) {
    float ts[3];
    std::int32_t edges[3];
    const std::uint32_t crossings = CrossEdges(triangle, origin, direction, length, ts, edges);
    const std::uint32_t zone = MaskTable[ZoneIndex[static_cast<std::uint32_t>(triangle)]];
    if (crossings == 0) {
      if (PointInTriangle(triangle, origin)) {
        intervals.push_back(TInterval{0.0f, length, triangle, zone});
      }
    } else if (crossings == 1) {
      if (PointInTriangle(triangle, origin)) {
        intervals.push_back(TInterval{0.0f, ts[0], triangle, zone});
      } else if (PointInTriangle(triangle, end)) {
        intervals.push_back(TInterval{ts[0], length, triangle, zone});
      }
    } else {
      const float low = *std::min_element(ts, ts + crossings);
      const float high = *std::max_element(ts, ts + crossings);
      if (low < high) {
        intervals.push_back(TInterval{low, high, triangle, zone});
      }
    }
  }

  // Resolve overlaps in start order; ties of priority keep the interval that started first.
  std::stable_sort(intervals.begin(), intervals.end(),
                   [](const TInterval &a, const TInterval &b) { return a.Start < b.Start; });
  auto insertInStartOrder = [&](std::uint32_t after, const TInterval &interval) {
    std::uint32_t position = after + 1;
    while (position < intervals.size() && !(interval.Start < intervals[position].Start)) {
      ++position;
    }
    intervals.Insert(intervals.data() + position, interval);
  };
  // Every step removes an interval, ends an overlap or moves a start forward; the bound only
  // guards against values that never compare (NaN input).
  std::uint64_t budget = 64ull * intervals.size() * (intervals.size() + 1) + 64;
  std::uint32_t i = 0;
  while (i + 1 < intervals.size() && budget-- > 0) {
    TInterval &current = intervals[i];
    TInterval next = intervals[i + 1];
    if (!(current.End > next.Start)) {
      ++i;
      continue;
    }
    const std::int32_t currentPriority = TerrainZonePriority(current.Zone);
    const std::int32_t nextPriority = TerrainZonePriority(next.Zone);
    if (next.End <= current.End) {
      if (nextPriority > currentPriority) {
        const TInterval remainder{next.End, current.End, current.Triangle, current.Zone};
        current.End = next.Start;
        insertInStartOrder(i + 1, remainder);
      } else {
        intervals.EraseAt(i + 1);
      }
    } else if (current.End - next.Start < 1.0f) {
      current.End = next.Start;
    } else if (current.Zone == next.Zone) {
      current.End = next.End;
      intervals.EraseAt(i + 1);
    } else if (nextPriority > currentPriority) {
      current.End = next.Start;
    } else {
      next.Start = current.End;
      intervals.EraseAt(i + 1);
      insertInStartOrder(i, next);
    }
  }

  // The run list.
  float previousEnd = 0.0f;
  std::uint32_t previousZone = 0;
  const float inverseLength = 1.0f / length;
  for (std::uint32_t k = 0; k < intervals.size(); ++k) {
    const TInterval &interval = intervals[k];
    if (interval.End - interval.Start == 0.0f) {
      continue;
    }
    std::uint32_t zone = interval.Zone;
    if (interval.Start > previousEnd + kRunGap) {
      runs.push_back(TZoneRun{interval.Start * inverseLength, 0});
      runs.push_back(TZoneRun{interval.End * inverseLength, static_cast<std::int32_t>(zone)});
    } else {
      if (TerrainZonePriority(zone) < TerrainZonePriority(previousZone) &&
          k + 1 < intervals.size() && intervals[k + 1].Zone == previousZone &&
          intervals[k + 1].Start < previousEnd + kRunGap) {
        zone = previousZone;
      }
      if (!runs.empty() && runs.back().Zone == static_cast<std::int32_t>(zone)) {
        runs.back().End = interval.End * inverseLength;
      } else {
        runs.push_back(TZoneRun{interval.End * inverseLength, static_cast<std::int32_t>(zone)});
      }
    }
    previousEnd = interval.End;
    previousZone = zone;
  }
  if (length > previousEnd + kRunGap) {
    if (!runs.empty() && runs.back().Zone == 0) {
      runs.back().End = 1.0f;
    } else {
      runs.push_back(TZoneRun{1.0f, 0});
    }
  }

  if (entryNormal != nullptr && !intervals.empty()) {
    const TInterval &first = intervals[0];
    if (first.Start == 0.0f) {
      *entryNormal = Vector2{0.0f, 0.0f};
    } else {
      float ts[3];
      std::int32_t edges[3];
      const std::uint32_t crossings =
          CrossEdges(first.Triangle, origin, direction, length, ts, edges);
      if (crossings == 0) {
        *entryNormal = Vector2{-direction.x, -direction.y};
      } else {
        const std::uint32_t nearest =
            static_cast<std::uint32_t>(std::min_element(ts, ts + crossings) - ts);
        const auto &corners = Triangles[static_cast<std::uint32_t>(first.Triangle)];
        const std::int32_t e = edges[nearest];
        const Vector2 &a =
            Vertices[static_cast<std::uint32_t>(corners[static_cast<std::size_t>(e)])];
        const Vector2 &b =
            Vertices[static_cast<std::uint32_t>(corners[static_cast<std::size_t>((e + 1) % 3)])];
        const Vector2 normal{-(b.y - a.y), b.x - a.x};
        const float size = std::sqrt(normal.x * normal.x + normal.y * normal.y);
        *entryNormal = size > 0.0f ? Vector2{normal.x / size, normal.y / size} : normal;
      }
    }
  }
}

// --- Free box ---

void TTriangleTerrainZoneQueryEngine::GetFreeBox(TTerrainFreeBox &box, const Vector2 &point,
                                                 std::uint32_t mask, float margin) const {
  auto set = [&box](float minX, float minY, float maxX, float maxY) {
    box.Min = Vector4{minX, minY, 0.0f, 1.0f};
    box.Max = Vector4{maxX, maxY, 0.0f, 1.0f};
  };
  if (point.x < Bounds.min.x) {
    set(-kZoneMaxFloat, -kZoneMaxFloat, Bounds.min.x, kZoneMaxFloat);
    return;
  }
  if (point.x > Bounds.max.x) {
    set(Bounds.max.x, -kZoneMaxFloat, kZoneMaxFloat, kZoneMaxFloat);
    return;
  }
  if (point.y < Bounds.min.y) {
    set(-kZoneMaxFloat, -kZoneMaxFloat, kZoneMaxFloat, Bounds.min.y);
    return;
  }
  if (point.y > Bounds.max.y) {
    set(-kZoneMaxFloat, Bounds.max.y, kZoneMaxFloat, kZoneMaxFloat);
    return;
  }
  if (Cells.empty()) {
    set(-kZoneMaxFloat, -kZoneMaxFloat, kZoneMaxFloat, kZoneMaxFloat);
    return;
  }
  const std::int32_t column = ColumnOf(point.x);
  const std::int32_t row = RowOf(point.y);
  bool remembered = false;
  float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
  // Bounds of the square already searched, so that each step looks at its new ring only.
  std::int32_t seenC0 = 1, seenC1 = 0, seenR0 = 1, seenR1 = 0;
  for (std::int32_t step = 0; step < kFreeBoxSteps; ++step) {
    const std::int32_t c0 = std::max(column - step, 0);
    const std::int32_t c1 = std::min(column + step, Columns - 1);
    const std::int32_t r0 = std::max(row - step, 0);
    const std::int32_t r1 = std::min(row + step, Rows - 1);
    bool blocked = false;
    for (std::int32_t r = r0; r <= r1 && !blocked; ++r) {
      for (std::int32_t c = c0; c <= c1; ++c) {
        if (c >= seenC0 && c <= seenC1 && r >= seenR0 && r <= seenR1) {
          continue;
        }
        const TTriangleListInCell *list = Cells[static_cast<std::uint32_t>(c + r * Columns)];
        if (list != nullptr && (list->ZoneMask & mask) != 0) {
          blocked = true;
          break;
        }
      }
    }
    if (blocked) {
      break;
    }
    seenC0 = c0, seenC1 = c1, seenR0 = r0, seenR1 = r1;
    remembered = true;
    minX = Bounds.min.x + CellWidth * static_cast<float>(c0) - kCellMargin;
    minY = Bounds.min.y + CellHeight * static_cast<float>(r0) - kCellMargin;
    maxX = Bounds.min.x + CellWidth * static_cast<float>(c1 + 1) + kCellMargin;
    maxY = Bounds.min.y + CellHeight * static_cast<float>(r1 + 1) + kCellMargin;
  }
  minX += margin;
  minY += margin;
  maxX -= margin;
  maxY -= margin;
  if (!remembered || minX > maxX || minY > maxY) {
    set(kZoneMaxFloat, kZoneMaxFloat, -kZoneMaxFloat, -kZoneMaxFloat);
    return;
  }
  set(minX, minY, maxX, maxY);
}

} // namespace Qelvane::IA
