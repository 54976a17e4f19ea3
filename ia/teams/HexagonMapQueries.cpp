#include "ia/teams/HexagonMapQueries.h"

#include "ia/data/SegmentCircleIntersections.h"
#include "ia/map/MapInfo.h"
#include "ia/map/SearchHeap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Qelvane::IA {

namespace {

// (column, row) steps of the six directions, for even and for odd columns.
constexpr std::int32_t kHexStepEven[6][2] = {{1, 0}, {0, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr std::int32_t kHexStepOdd[6][2] = {{1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, 0}};

// The ring walk's sides, from the bottom cell of a ring: each side moves one column or row and
// its row change depends on the parity of the column it leaves.
void HexStepRingSide(int side, std::int32_t &column, std::int32_t &row) {
  const bool odd = (column & 1) != 0;
  switch (side) {
  case 0: row -= odd ? 0 : 1; column += 1; break;
  case 1: row -= 1; break;
  case 2: row -= odd ? 0 : 1; column -= 1; break;
  case 3: row += odd ? 1 : 0; column -= 1; break;
  case 4: row += 1; break;
  default: row += odd ? 1 : 0; column += 1; break;
  }
}

float HexSquaredDistance(const Vector2 &a, const Vector2 &b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Open-queue key of the cell search: equal costs leave in push order.
struct THexOpenKey {
  float Priority;
  std::uint32_t Sequence;
  bool operator<(const THexOpenKey &other) const {
    return Priority < other.Priority || (Priority == other.Priority && Sequence < other.Sequence);
  }
};

struct THexPathNode {
  std::int32_t Parent = -1;
  float G = 0.0f;
  float E = 0.0f;
  bool Open = false;
  bool Closed = false;
};

// Room the open queue starts with.
constexpr std::size_t kHexOpenReserve = 64;

} // namespace

bool THexagonMapQueries::IsOnMap(std::int32_t column, std::int32_t row) const {
  return static_cast<std::uint32_t>(column) < static_cast<std::uint32_t>(Config.Columns) &&
         static_cast<std::uint32_t>(row) < static_cast<std::uint32_t>(Config.Rows);
}

bool THexagonMapQueries::IsCellOnMap(std::int32_t cell) const {
  return cell >= 0 && cell < GetCellCount();
}

std::int32_t THexagonMapQueries::GetNeighbourInDirection(std::int32_t cell, int direction) const {
  if (!IsCellOnMap(cell) || direction < 0 || direction > 5) {
    return -1;
  }
  const std::int32_t column = cell % Config.Columns;
  const std::int32_t row = cell / Config.Columns;
  const auto &step = (column & 1) != 0 ? kHexStepOdd[direction] : kHexStepEven[direction];
  const std::int32_t c = column + step[0];
  const std::int32_t r = row + step[1];
  return IsOnMap(c, r) ? GetCellIndex(c, r) : -1;
}

void THexagonMapQueries::GetNeighbours(std::int32_t cell, std::vector<std::int32_t> &out) const {
  out.clear();
  if (!IsCellOnMap(cell)) {
    return;
  }
  const std::int32_t c = cell % Config.Columns;
  const std::int32_t r = cell / Config.Columns;
  const std::int32_t diagonalRow = (c & 1) != 0 ? r + 1 : r - 1;
  const std::int32_t candidates[6][2] = {{c + 1, r}, {c - 1, r},           {c, r + 1},
                                         {c, r - 1}, {c - 1, diagonalRow}, {c + 1, diagonalRow}};
  for (const auto &candidate : candidates) {
    if (IsOnMap(candidate[0], candidate[1])) {
      out.push_back(GetCellIndex(candidate[0], candidate[1]));
    }
  }
}

std::int32_t THexagonMapQueries::GetHexDistance(std::int32_t a, std::int32_t b) const {
  const std::int32_t dc = std::abs(a % Config.Columns - b % Config.Columns);
  const std::int32_t dr = std::abs(a / Config.Columns - b / Config.Columns);
  return 2 * dr > dc ? dr + (dc + 1) / 2 : dc;
}

std::int32_t THexagonMapQueries::GetDistanceToCells(std::int32_t cell,
                                                    const std::vector<std::int32_t> &cells) const {
  std::int32_t best = kNoDistance;
  for (const std::int32_t other : cells) {
    best = std::min(best, GetHexDistance(cell, other));
  }
  return best;
}

void THexagonMapQueries::WalkRings(std::int32_t cell, float radius, bool withCentre,
                                   const std::function<bool(std::int32_t)> &visit) const {
  if (!IsCellOnMap(cell) || radius == 0.0f) {
    return;
  }
  const float squaredRadius = radius * radius;
  const Vector2 centre = Config.GetCellCentre(cell);
  if (withCentre && !visit(cell)) {
    return;
  }
  const std::int32_t centreColumn = cell % Config.Columns;
  const std::int32_t centreRow = cell / Config.Columns;
  for (std::int32_t ring = 1;; ++ring) {
    bool yielded = false;
    std::int32_t column = centreColumn;
    std::int32_t row = centreRow + ring;
    // 6 x ring cells: the bottom one, then every step but the last, which closes the ring.
    for (std::int32_t visited = 0; visited < 6 * ring; ++visited) {
      if (visited > 0) {
        HexStepRingSide(static_cast<int>((visited - 1) / ring), column, row);
      }
      if (!IsOnMap(column, row)) {
        continue;
      }
      const std::int32_t index = GetCellIndex(column, row);
      if (HexSquaredDistance(Config.GetCellCentre(index), centre) > squaredRadius) {
        continue;
      }
      yielded = true;
      if (!visit(index)) {
        return;
      }
    }
    if (!yielded) {
      return;
    }
  }
}

void THexagonMapQueries::GetCellsInRadius(std::int32_t cell, float radius, bool withCentre,
                                          std::vector<std::int32_t> &out) const {
  out.clear();
  WalkRings(cell, radius, withCentre, [&out](std::int32_t index) {
    out.push_back(index);
    return true;
  });
}

void THexagonMapQueries::WalkLayers(
    std::int32_t cell,
    const std::function<bool(const std::vector<std::int32_t> &, std::int32_t)> &visitLayer) const {
  if (!IsCellOnMap(cell)) {
    return;
  }
  std::vector<std::uint8_t> reached(static_cast<std::size_t>(GetCellCount()), 0);
  std::vector<std::int32_t> layer{cell};
  std::vector<std::int32_t> next;
  std::vector<std::int32_t> neighbours;
  reached[static_cast<std::size_t>(cell)] = 1;
  for (std::int32_t depth = 0; !layer.empty(); ++depth) {
    if (!visitLayer(layer, depth)) {
      return;
    }
    next.clear();
    for (const std::int32_t from : layer) {
      GetNeighbours(from, neighbours);
      for (const std::int32_t to : neighbours) {
        if (reached[static_cast<std::size_t>(to)] == 0) {
          reached[static_cast<std::size_t>(to)] = 1;
          next.push_back(to);
        }
      }
    }
    layer.swap(next);
  }
}

void THexagonMapQueries::GetCellsAround(std::int32_t cell, std::int32_t depth,
                                        std::vector<std::int32_t> &out) const {
  out.clear();
  WalkLayers(cell, [&](const std::vector<std::int32_t> &layer, std::int32_t layerDepth) {
    if (layerDepth < depth) {
      return true;
    }
    out = layer;
    return false;
  });
}

void THexagonMapQueries::GetColumnCells(std::int32_t cell, std::vector<std::int32_t> &out) const {
  out.clear();
  if (!IsCellOnMap(cell)) {
    return;
  }
  const std::int32_t column = cell % Config.Columns;
  for (std::int32_t row = 0; row < Config.Rows; ++row) {
    out.push_back(GetCellIndex(column, row));
  }
}

Vector3 THexagonMapQueries::GetCellWorldPosition(std::int32_t cell, std::uint32_t mode,
                                                 const TMapInfo &terrain) const {
  const Vector2 centre = Config.GetCellCentre(cell);
  return terrain.GetNearestValidPositionZ0(mode, Vector3{centre.x, centre.y, 0.0f});
}

bool THexagonMapQueries::IsCellAllowed(std::int32_t cell, std::uint32_t mode, bool checkMode,
                                       const TMapInfo &terrain) const {
  if (!IsCellOnMap(cell)) {
    return false;
  }
  const Vector2 centre = Config.GetCellCentre(cell);
  const Vector3 point{centre.x, centre.y, 0.0f};
  return terrain.IsInsideBounds(point) && (!checkMode || terrain.IsValidPosition(mode, point));
}

// Even without checkMode the walk keeps testing the bounds: a cell whose centre lies off the
// playable area is no answer to a caller that asked for an allowed one.
std::int32_t THexagonMapQueries::FindNearestAllowedCell(std::int32_t cell, std::uint32_t mode,
                                                        bool checkMode,
                                                        const TMapInfo &terrain) const {
  if (!IsCellOnMap(cell)) {
    return -1;
  }
  if (IsCellAllowed(cell, mode, checkMode, terrain)) {
    return cell;
  }
  std::int32_t found = -1;
  // Without checkMode the caller asks for the nearest neighbour at all, wherever its centre lies.
  WalkRings(cell, kNoRadius, false, [&](std::int32_t index) {
    if (!checkMode || IsCellAllowed(index, mode, checkMode, terrain)) {
      found = index;
      return false;
    }
    return true;
  });
  return found;
}

std::int32_t THexagonMapQueries::FindNearestAllowedCellBreadthFirst(std::int32_t cell,
                                                                    std::uint32_t mode,
                                                                    bool checkMode,
                                                                    const TMapInfo &terrain) const {
  std::int32_t found = -1;
  // The cell itself must be allowed; without checkMode any cell of a later layer will do.
  WalkLayers(cell, [&](const std::vector<std::int32_t> &layer, std::int32_t depth) {
    for (const std::int32_t index : layer) {
      if ((depth > 0 && !checkMode) || IsCellAllowed(index, mode, checkMode, terrain)) {
        found = index;
        return false;
      }
    }
    return true;
  });
  return found;
}

bool THexagonMapQueries::FindCellPath(const THexCellPathRequest &request) const {
  std::vector<std::int32_t> &out = *request.Out;
  out.clear();
  const std::int32_t cellCount = GetCellCount();
  if (!IsCellOnMap(request.Start) || request.StepCosts == nullptr ||
      request.StepCosts->size() < static_cast<std::size_t>(cellCount) ||
      (request.Connectivity != nullptr &&
       request.Connectivity->size() < static_cast<std::size_t>(cellCount))) {
    return false;
  }
  std::vector<THexPathNode> nodes(static_cast<std::size_t>(cellCount));
  TSearchHeap<THexOpenKey, std::int32_t> open;
  open.Reserve(kHexOpenReserve);
  std::uint32_t sequence = 0;
  THexPathNode &start = nodes[static_cast<std::size_t>(request.Start)];
  start.E = static_cast<float>(GetDistanceToCells(request.Start, request.Goals));
  start.Open = true;
  open.Push({start.G + start.E, sequence++}, request.Start);
  std::int32_t goal = -1;
  while (!open.IsEmpty()) {
    const std::int32_t current = open.Pop().V;
    THexPathNode &node = nodes[static_cast<std::size_t>(current)];
    if (node.Closed) {
      continue;
    }
    node.Closed = true;
    if (node.E == 0.0f) {
      goal = current;
      break;
    }
    for (int direction = 0; direction < 6; ++direction) {
      if (request.Connectivity != nullptr &&
          !TestCellBit(*request.Connectivity, current, direction)) {
        continue;
      }
      const std::int32_t neighbour = GetNeighbourInDirection(current, direction);
      if (neighbour < 0) {
        continue;
      }
      THexPathNode &next = nodes[static_cast<std::size_t>(neighbour)];
      if (next.Closed) {
        continue;
      }
      const float cost = node.G + (*request.StepCosts)[static_cast<std::size_t>(neighbour)];
      if (next.Open && !(cost < next.G)) {
        continue;
      }
      if (!next.Open) {
        next.E = static_cast<float>(GetDistanceToCells(neighbour, request.Goals));
        next.Open = true;
      }
      next.Parent = current;
      next.G = cost;
      open.Push({next.G + next.E, sequence++}, neighbour);
    }
  }
  if (goal < 0) {
    return false;
  }
  for (std::int32_t index = goal; index >= 0; index = nodes[static_cast<std::size_t>(index)].Parent) {
    out.push_back(index);
  }
  std::reverse(out.begin(), out.end());
  return true;
}

void THexagonMapQueries::GetCellsInCone(std::int32_t cell, float radius, const Vector3 &direction,
                                        float angle, std::vector<std::int32_t> &out) const {
  out.clear();
  const Vector2 origin = Config.GetCellCentre(cell);
  const float halfAngle = angle * 0.5f;
  WalkRings(cell, radius, false, [&](std::int32_t index) {
    const Vector2 centre = Config.GetCellCentre(index);
    const float dx = centre.x - origin.x;
    const float dy = centre.y - origin.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > 0.0f) {
      float dot = -(direction.x * dx + direction.y * dy) / length;
      dot = std::clamp(dot, -1.0f, 1.0f);
      if (std::acos(dot) <= halfAngle) {
        out.push_back(index);
      }
    }
    return true;
  });
}

void THexagonMapQueries::GetCellsAlongSegments(const std::vector<THexSegment> &segments,
                                               std::vector<std::int32_t> &out) const {
  out.clear();
  if (segments.empty()) {
    return;
  }
  out.push_back(Config.GetCellIndexAt(segments.front().Start.x, segments.front().Start.y));
  const float step = Config.Height / 4.0f;
  for (const THexSegment &segment : segments) {
    const float dx = segment.End.x - segment.Start.x;
    const float dy = segment.End.y - segment.Start.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0f) || !(step > 0.0f)) {
      continue;
    }
    for (std::int32_t i = 0;; ++i) {
      const float distance = static_cast<float>(i) * step;
      if (!(distance < length)) {
        break;
      }
      const float t = distance / length;
      const std::int32_t index =
          Config.GetCellIndexAt(segment.Start.x + dx * t, segment.Start.y + dy * t);
      if (index != -1 && index != out.back()) {
        out.push_back(index);
      }
    }
  }
  const Vector2 end = segments.back().End;
  const std::int32_t last = Config.GetCellIndexAt(end.x, end.y);
  if (last != out.back()) {
    out.push_back(last);
  }
}

void THexagonMapQueries::StraightenCellPath(std::vector<std::int32_t> &cells) const {
  const std::size_t n = cells.size();
  if (n == 0) {
    return;
  }
  // Distance from the centre of cell m to the line through the centres of cells i and e.
  const auto farFromLine = [&](std::size_t i, std::size_t e, std::size_t m) {
    const Vector2 a = Config.GetCellCentre(cells[i]);
    const Vector2 b = Config.GetCellCentre(cells[e]);
    const Vector2 p = Config.GetCellCentre(cells[m]);
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float distance = length > 0.0f
                               ? std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / length
                               : std::sqrt(HexSquaredDistance(p, a));
    return distance > kStraightenTolerance;
  };
  std::vector<std::int32_t> kept;
  std::size_t i = 0;
  for (;;) {
    kept.push_back(cells[i]);
    if (i + 1 >= n) {
      break;
    }
    std::size_t l = i + 1;
    std::size_t bound = n;
    for (std::size_t g = 4; g > 0; g /= 2) {
      for (std::size_t e = l + g; e < bound; e += g) {
        bool far = false;
        for (std::size_t m = i + 1; m < e && !far; ++m) {
          far = farFromLine(i, e, m);
        }
        if (far) {
          bound = e;
          break;
        }
        l = e;
      }
    }
    i = l;
  }
  if (kept.size() < n) {
    cells.swap(kept);
  }
}

bool THexagonMapQueries::SegmentCrossesCellOutline(const THexSegment &segment, std::int32_t cell,
                                                   Vector2 &out) const {
  const Vector2 centre = Config.GetCellCentre(cell);
  Vector2 corners[THexagonMapConfig::kCornerCount + 1];
  for (int t = 0; t <= THexagonMapConfig::kCornerCount; ++t) {
    const Vector2 offset = Config.GetCornerOffset(t);
    corners[t] = {std::max(kOutlineMapMargin, std::min(centre.x + offset.x,
                                                       Config.SizeX - kOutlineMapMargin)),
                  std::max(kOutlineMapMargin, std::min(centre.y + offset.y,
                                                       Config.SizeY - kOutlineMapMargin))};
  }
  const TPlaneSegment path = MakeSegment(segment.Start, segment.End);
  for (int t = 0; t < THexagonMapConfig::kCornerCount; ++t) {
    Vector2 crossing{0.0f, 0.0f};
    if (IntersectSegments(path, MakeSegment(corners[t], corners[t + 1]), &crossing) ==
        kPlaneOnePoint) {
      out = crossing;
      return true;
    }
  }
  return false;
}

THexCellOffsetDisc THexagonMapQueries::CellOffsetDisc(float radius, bool withCentre) const {
  THexCellOffsetDisc disc;
  disc.SquaredRadius = radius * radius;
  const float h = Config.Height;
  const float columnStep = 0.75f * Config.ParamWidthHexagon;
  if (h > 0.0f && radius > 0.0f) {
    const auto rings = static_cast<std::size_t>(std::ceil(radius / h));
    disc.Even.reserve(3 * rings * (rings + 1) + 1);
    disc.Odd.reserve(3 * rings * (rings + 1) + 1);
  }
  if (withCentre) {
    disc.Even.push_back({0, 0});
    disc.Odd.push_back({0, 0});
  }
  if (!(radius > 0.0f) || !(h > 0.0f)) {
    return disc;
  }
  const auto within = [&](std::int32_t q, float dy) {
    const float dx = static_cast<float>(std::abs(q)) * columnStep;
    return disc.SquaredRadius >= dx * dx + dy * dy;
  };
  for (std::int32_t ring = 1;; ++ring) {
    bool added = false;
    std::int32_t q = 0;
    std::int32_t p = ring;
    std::int32_t r = ring;
    for (std::int32_t visited = 0; visited < 6 * ring; ++visited) {
      if (visited > 0) {
        const bool even = (q & 1) == 0;
        switch ((visited - 1) / ring) {
        case 0: (even ? p : r) -= 1; q += 1; break;
        case 1: p -= 1; r -= 1; break;
        case 2: (even ? p : r) -= 1; q -= 1; break;
        case 3: (even ? r : p) += 1; q -= 1; break;
        case 4: p += 1; r += 1; break;
        default: (even ? r : p) += 1; q += 1; break;
        }
      }
      const bool oddColumn = (q & 1) != 0;
      float dyEven = static_cast<float>(std::abs(p)) * h;
      float dyOdd = static_cast<float>(std::abs(r)) * h;
      if (oddColumn) {
        dyEven += p < 0 ? -h / 2.0f : h / 2.0f;
        dyOdd += r < 0 ? h / 2.0f : -h / 2.0f;
      }
      if (within(q, dyEven)) {
        disc.Even.push_back({q, p});
        added = true;
      }
      if (within(q, dyOdd)) {
        disc.Odd.push_back({q, r});
        added = true;
      }
    }
    if (!added) {
      break;
    }
  }
  return disc;
}

void THexagonMapQueries::GetDiscCells(const THexCellOffsetDisc &disc, std::int32_t origin,
                                      std::vector<std::int32_t> &out) const {
  out.clear();
  if (!IsCellOnMap(origin)) {
    return;
  }
  const std::int32_t column = origin % Config.Columns;
  const std::int32_t row = origin / Config.Columns;
  for (const THexCellOffsetDisc::TOffset &offset : (column & 1) != 0 ? disc.Odd : disc.Even) {
    if (IsOnMap(column + offset.Column, row + offset.Row)) {
      out.push_back(GetCellIndex(column + offset.Column, row + offset.Row));
    }
  }
}

bool THexagonMapQueries::AreAllPointsInCells(const std::vector<Vector2> &points, std::int32_t a,
                                             std::int32_t b) const {
  for (const Vector2 &point : points) {
    const std::int32_t cell = Config.GetCellIndexAt(point.x, point.y);
    if (cell != a && cell != b) {
      return false;
    }
  }
  return true;
}

} // namespace Qelvane::IA
