#include "ia/map/LayerGraph.h"

#include "core/runtime/CriticalSection.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Qelvane::IA {
namespace {

using namespace MapInfoFormat;

// One lock for the point caches of every layer graph: the cache updates are a few stores.
TCriticalSection &PointCacheLock() {
  static TCriticalSection lock;
  return lock;
}

template <class T> T ReadAt(const std::uint8_t *bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

struct TTreeEntry {
  std::uint32_t Offset;
  std::uint32_t Axis;
};

// The walk stack of the disk tree: a bound tree is at most 31 levels deep, so it never fills.
struct TTreeStack {
  TTreeEntry Entries[kTreeStackSize];
  std::uint32_t Count = 0;
};

float Coordinate(Vector2 point, std::uint32_t axis) { return axis == 0 ? point.x : point.y; }

float SquaredDistance(Vector2 a, float x, float y) {
  const float dx = a.x - x;
  const float dy = a.y - y;
  return dx * dx + dy * dy;
}

bool Holds(const TLayerNode &circle, Vector2 point) {
  return circle.Radius * circle.Radius >= SquaredDistance(point, circle.X, circle.Y);
}

// Visits the tree's leaves whose disks may lie within `margin()` of the point, the left side
// first; `leaf` gets each leaf's circle list and answers true to stop the walk.
template <class Margin, class Leaf>
void WalkDiskTree(const std::uint8_t *block, std::uint32_t root, Vector2 point, Margin margin,
                  Leaf leaf) {
  TTreeStack stack;
  stack.Entries[stack.Count++] = {root, 0};
  while (stack.Count > 0) {
    TTreeEntry entry = stack.Entries[--stack.Count];
    for (;;) {
      const std::uint8_t *node = block + entry.Offset;
      const std::uint16_t h = ReadAt<std::uint16_t>(node);
      if ((h & 1u) == 0) {
        if (leaf(reinterpret_cast<const std::uint16_t *>(node + 2), h >> 1)) {
          return;
        }
        break;
      }
      const std::uint16_t w = ReadAt<std::uint16_t>(node + 2);
      const float leftMax = ReadAt<float>(node + 4);
      const float rightMin = ReadAt<float>(node + 8);
      const float v = Coordinate(point, entry.Axis);
      const float m = margin();
      const bool left = leftMax >= v - m;
      const bool right = rightMin <= v + m;
      const std::uint32_t next = 1 - entry.Axis;
      const std::uint32_t rightOffset =
          entry.Offset + static_cast<std::uint32_t>(kTreeInnerSize) +
          4u * ((static_cast<std::uint32_t>(h >> 1) << 15) | (w >> 1));
      if (left && right) {
        if (stack.Count == kTreeStackSize) {
          return; // cannot happen on a bound tree
        }
        stack.Entries[stack.Count++] = {rightOffset, next};
        entry = {entry.Offset + static_cast<std::uint32_t>(kTreeInnerSize), next};
      } else if (left) {
        entry = {entry.Offset + static_cast<std::uint32_t>(kTreeInnerSize), next};
      } else if (right) {
        entry = {rightOffset, next};
      } else {
        break;
      }
    }
  }
}

// Checks the tree below `root`: every node inside the block, leaf indices below the circle count,
// no leaf deeper than 31 levels, and at most one visit per two bytes (a well-formed tree shares no
// subtree, so more visits mean a forged one that would make walks exponential).
bool CheckDiskTree(const std::uint8_t *block, std::size_t size, std::uint32_t root,
                   std::uint32_t circleCount) {
  struct TPending {
    std::uint64_t Offset;
    std::uint32_t Depth;
  };
  TPending stack[kMaxTreeDepth + 2];
  std::uint32_t count = 0;
  stack[count++] = {root, 0};
  std::size_t visits = 0;
  const std::size_t maxVisits = size / 2 + 1;
  while (count > 0) {
    const TPending entry = stack[--count];
    if (++visits > maxVisits || entry.Offset + 2 > size) {
      return false;
    }
    const std::uint8_t *node = block + entry.Offset;
    const std::uint16_t h = ReadAt<std::uint16_t>(node);
    if ((h & 1u) == 0) {
      const std::uint32_t n = h >> 1;
      if (entry.Offset + 2 + 2ull * n > size) {
        return false;
      }
      for (std::uint32_t i = 0; i < n; ++i) {
        if (ReadAt<std::uint16_t>(node + 2 + 2 * i) >= circleCount) {
          return false;
        }
      }
      continue;
    }
    if (entry.Offset + kTreeInnerSize > size || entry.Depth >= kMaxTreeDepth) {
      return false;
    }
    const std::uint16_t w = ReadAt<std::uint16_t>(node + 2);
    const std::uint64_t right = entry.Offset + kTreeInnerSize +
                                4ull * ((static_cast<std::uint64_t>(h >> 1) << 15) | (w >> 1));
    stack[count++] = {right, entry.Depth + 1};
    stack[count++] = {entry.Offset + kTreeInnerSize, entry.Depth + 1};
  }
  return true;
}

} // namespace

bool TLayerGraph::Bind(const std::uint8_t *block, std::size_t size) {
  Block = nullptr;
  BlockSize = 0;
  Nodes = nullptr;
  NeighbourList = nullptr;
  LinkList = nullptr;
  NodeCount = CircleCount = NeighbourCount = LinkCount = TreeOffset = 0;
  {
    TScopedLock lock(PointCacheLock());
    PointCacheCount = 0;
  }
  if (size == 0) {
    return true;
  }
  if (block == nullptr || size < sizeof(TLayerBlockHeader)) {
    return false;
  }
  TLayerBlockHeader header;
  std::memcpy(&header, block, sizeof(header));
  const auto fits = [size](std::uint64_t offset, std::uint64_t bytes) {
    return offset <= size && bytes <= size - offset;
  };
  // The records are used in place, so they must be aligned within the (allocator-aligned) block.
  if (header.Version != kLayerVersion || header.NodeCount > kNoNode ||
      header.CircleCount > header.NodeCount || header.NeighbourCount > kNoNode + 1u ||
      header.LinkCount > kNoNode + 1u || header.NodeOffset % alignof(TLayerNode) != 0 ||
      header.NeighbourOffset % 2 != 0 || header.LinkOffset % 2 != 0 ||
      !fits(header.NodeOffset, std::uint64_t(header.NodeCount) * sizeof(TLayerNode)) ||
      !fits(header.NeighbourOffset, std::uint64_t(header.NeighbourCount) * 2) ||
      !fits(header.LinkOffset, std::uint64_t(header.LinkCount) * 2) ||
      reinterpret_cast<std::uintptr_t>(block) % alignof(TLayerNode) != 0) {
    return false;
  }
  const auto *nodes = reinterpret_cast<const TLayerNode *>(block + header.NodeOffset);
  const auto *neighbours = reinterpret_cast<const std::uint16_t *>(block + header.NeighbourOffset);
  const auto *links = reinterpret_cast<const std::uint16_t *>(block + header.LinkOffset);
  const std::uint32_t n = header.NodeCount;
  const std::uint32_t c = header.CircleCount;
  for (std::uint32_t i = 0; i < n; ++i) {
    const TLayerNode &node = nodes[i];
    const std::uint32_t end = i + 1 < n ? nodes[i + 1].First : header.NeighbourCount;
    if (node.First > end || end > header.NeighbourCount) {
      return false;
    }
    for (std::uint32_t k = node.First; k < end; ++k) {
      // Circles neighbour circles, road nodes road nodes.
      if (neighbours[k] >= n || (neighbours[k] < c) != (i < c)) {
        return false;
      }
    }
    if (i < c) {
      const std::uint32_t linkEnd = i + 1 < c ? nodes[i + 1].Second : header.LinkCount;
      if (node.Second > linkEnd || linkEnd > header.LinkCount) {
        return false;
      }
      for (std::uint32_t k = node.Second; k < linkEnd; ++k) {
        if (links[k] < c || links[k] >= n) {
          return false;
        }
      }
    } else if (node.Second != kNoNode && node.Second >= c) {
      return false;
    }
    if (!std::isfinite(node.X) || !std::isfinite(node.Y) || !(node.Radius >= 0.0f) ||
        !std::isfinite(node.Radius)) {
      return false;
    }
  }
  if (!CheckDiskTree(block, size, header.TreeOffset, c)) {
    return false;
  }
  Block = block;
  BlockSize = size;
  Nodes = nodes;
  NeighbourList = neighbours;
  LinkList = links;
  NodeCount = n;
  CircleCount = c;
  NeighbourCount = header.NeighbourCount;
  LinkCount = header.LinkCount;
  TreeOffset = header.TreeOffset;
  return true;
}

std::span<const std::uint16_t> TLayerGraph::GetNeighbours(std::uint32_t node) const {
  if (node >= NodeCount) {
    return {};
  }
  const std::uint32_t end = node + 1 < NodeCount ? Nodes[node + 1].First : NeighbourCount;
  return {NeighbourList + Nodes[node].First, end - Nodes[node].First};
}

std::span<const std::uint16_t> TLayerGraph::GetRoadLinks(std::uint32_t node) const {
  if (node >= CircleCount) {
    return {};
  }
  const std::uint32_t end = node + 1 < CircleCount ? Nodes[node + 1].Second : LinkCount;
  return {LinkList + Nodes[node].Second, end - Nodes[node].Second};
}

std::uint16_t TLayerGraph::GetJoinedCircle(std::uint32_t node) const {
  return node >= CircleCount && node < NodeCount ? Nodes[node].Second : kNoNode;
}

bool TLayerGraph::CirclesOverlap(std::uint32_t i, std::uint32_t j) const {
  const TLayerNode &a = Nodes[i];
  const TLayerNode &b = Nodes[j];
  const float reach = a.Radius + b.Radius;
  return reach * reach >= SquaredDistance(Vector2{a.X, a.Y}, b.X, b.Y);
}

// --- Disk tree ---

std::uint16_t TLayerGraph::FindFirstContainingDisk(Vector2 point) const {
  if (IsEmpty()) {
    return kNoNode;
  }
  std::uint16_t found = kNoNode;
  WalkDiskTree(
      Block, TreeOffset, point, [] { return 0.0f; },
      [&](const std::uint16_t *indices, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) {
          const std::uint16_t index = ReadAt<std::uint16_t>(
              reinterpret_cast<const std::uint8_t *>(indices + i));
          if (Holds(Nodes[index], point)) {
            found = index;
            return true;
          }
        }
        return false;
      });
  return found;
}

std::uint16_t TLayerGraph::FindBestContainingDisk(Vector2 point) const {
  if (IsEmpty()) {
    return kNoNode;
  }
  std::uint16_t best = kNoNode;
  WalkDiskTree(
      Block, TreeOffset, point, [] { return 0.0f; },
      [&](const std::uint16_t *indices, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) {
          const std::uint16_t index = ReadAt<std::uint16_t>(
              reinterpret_cast<const std::uint8_t *>(indices + i));
          const TLayerNode &s = Nodes[index];
          if (!Holds(s, point)) {
            continue;
          }
          if (best == kNoNode) {
            best = index;
            continue;
          }
          // The point lies strictly on the new circle's side of the two circles' radical line:
          // its power distance to the new circle is strictly smaller.
          const TLayerNode &r = Nodes[best];
          const float cx = s.X - r.X;
          const float cy = s.Y - r.Y;
          const float px = point.x - r.X;
          const float py = point.y - r.Y;
          if (px * cx + py * cy >
              (cx * cx + cy * cy + r.Radius * r.Radius - s.Radius * s.Radius) * 0.5f) {
            best = index;
          }
        }
        return false;
      });
  return best;
}

std::uint16_t TLayerGraph::FindNearestDiskEdge(Vector2 point, float distance) const {
  if (IsEmpty()) {
    return kNoNode;
  }
  std::uint16_t found = kNoNode;
  float margin = distance;
  WalkDiskTree(
      Block, TreeOffset, point, [&] { return margin; },
      [&](const std::uint16_t *indices, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) {
          const std::uint16_t index = ReadAt<std::uint16_t>(
              reinterpret_cast<const std::uint8_t *>(indices + i));
          const TLayerNode &s = Nodes[index];
          const float reach = s.Radius + margin;
          const float squared = SquaredDistance(point, s.X, s.Y);
          if (reach * reach > squared) {
            margin = std::sqrt(squared) - s.Radius;
            found = index;
          }
        }
        return false;
      });
  return found;
}

// --- Point queries ---

std::uint16_t TLayerGraph::FindCircleIndexAt(Vector2 point) const {
  {
    TScopedLock lock(PointCacheLock());
    for (std::uint32_t i = 0; i < PointCacheCount; ++i) {
      if (PointCache[i].X == point.x && PointCache[i].Y == point.y) {
        const TCachedPoint hit = PointCache[i];
        for (std::uint32_t k = i; k > 0; --k) {
          PointCache[k] = PointCache[k - 1];
        }
        PointCache[0] = hit;
        return hit.Circle;
      }
    }
  }
  const std::uint16_t circle = FindFirstContainingDisk(point);
  TScopedLock lock(PointCacheLock());
  if (PointCacheCount < kPointCacheSize) {
    ++PointCacheCount;
  }
  for (std::uint32_t k = PointCacheCount - 1; k > 0; --k) {
    PointCache[k] = PointCache[k - 1];
  }
  PointCache[0] = TCachedPoint{point.x, point.y, circle};
  return circle;
}

const TLayerNode *TLayerGraph::FindCircleAt(Vector2 point) const {
  const std::uint16_t circle = FindCircleIndexAt(point);
  return circle == kNoNode ? nullptr : &Nodes[circle];
}

const TLayerNode *TLayerGraph::FindOwningCircle(Vector2 point) const {
  const std::uint16_t circle = FindBestContainingDisk(point);
  return circle == kNoNode ? nullptr : &Nodes[circle];
}

Vector2 TLayerGraph::NearestPassablePoint(Vector2 point, std::uint16_t *circle) const {
  std::uint16_t found = FindBestContainingDisk(point);
  Vector2 out = point;
  if (found == kNoNode) {
    for (float distance = kFirstSearchDistance; found == kNoNode;) {
      found = FindNearestDiskEdge(point, distance);
      if (!(distance * 2.0f < std::numeric_limits<float>::max())) {
        break;
      }
      distance *= 2.0f;
    }
    if (found != kNoNode) {
      const TLayerNode &c = Nodes[found];
      const float inside = kInsideShare * c.Radius;
      const float dx = point.x - c.X;
      const float dy = point.y - c.Y;
      const float length = std::sqrt(dx * dx + dy * dy);
      if (length > inside) {
        const float share = inside / length;
        out = Vector2{c.X + dx * share, c.Y + dy * share};
      }
    }
  }
  if (circle != nullptr) {
    *circle = found;
  }
  return out;
}

bool TLayerGraph::CheckStraightMove(Vector2 from, Vector2 to, Vector2 *out) const {
  const std::uint16_t start = FindCircleIndexAt(from);
  if (start == kNoNode) {
    if (out != nullptr) {
      *out = from;
    }
    return true;
  }
  TLayerWalkRequest request;
  request.From = from;
  request.To = to;
  request.OutPoint = out;
  return WalkSegment(request);
}

// --- Segment walk ---

bool TLayerGraph::WalkSegment(const TLayerWalkRequest &request) const {
  const Vector2 from = request.From;
  const Vector2 to = request.To;
  std::uint16_t current =
      request.StartCircle != kNoNode && request.StartCircle < CircleCount
          ? request.StartCircle
          : FindCircleIndexAt(from);
  const auto finish = [&](std::uint16_t circle, Vector2 point, bool answer) {
    if (request.OutCircle != nullptr) {
      *request.OutCircle = circle;
    }
    if (request.OutPoint != nullptr) {
      *request.OutPoint = point;
    }
    return answer;
  };
  if (current == kNoNode) {
    return finish(kNoNode, from, false);
  }
  if (from.x == to.x && from.y == to.y) {
    return finish(current, from, true);
  }
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  // First exit: the larger root of |F + t (T - F) - centre|^2 = r^2.
  Vector2 exit = from;
  {
    const TLayerNode &c = Nodes[current];
    const float fx = from.x - c.X;
    const float fy = from.y - c.Y;
    const float a = dx * dx + dy * dy;
    const float b = fx * dx + fy * dy;
    const float k = fx * fx + fy * fy - c.Radius * c.Radius;
    const float discriminant = b * b - a * k;
    if (discriminant >= 0.0f) {
      const float t = (std::sqrt(discriminant) - b) / a;
      exit = t >= 1.0f ? to : Vector2{from.x + t * dx, from.y + t * dy};
    }
  }
  Vector2 previousExit = from;
  Vector2 lastRecorded = from;
  std::uint16_t previous = kNoNode;
  std::uint32_t hops = 0;
  for (;;) {
    const float hx = exit.x - previousExit.x;
    const float hy = exit.y - previousExit.y;
    if (hx * hx + hy * hy >= kMinLegLength * kMinLegLength) {
      if (request.Legs != nullptr) {
        request.Legs->push_back(TLayerLeg{lastRecorded, exit, current});
      }
      lastRecorded = exit;
    }
    if (exit.x == to.x && exit.y == to.y) {
      if (request.Legs != nullptr) {
        if (!request.Legs->empty()) {
          request.Legs->back().End = to;
        } else {
          request.Legs->push_back(TLayerLeg{lastRecorded, to, current});
        }
      }
      return finish(current, exit, true);
    }
    std::uint16_t next = kNoNode;
    Vector2 nextExit = exit;
    for (const std::uint16_t candidate : GetNeighbours(current)) {
      if (candidate == previous) {
        continue;
      }
      const TLayerNode &n = Nodes[candidate];
      const float ex = exit.x - n.X;
      const float ey = exit.y - n.Y;
      const float a = ex * ex + ey * ey - n.Radius * n.Radius;
      if (a > 0.0f) {
        continue;
      }
      const float tx = to.x - exit.x;
      const float ty = to.y - exit.y;
      const float d = tx * tx + ty * ty;
      const float b = tx * ex + ty * ey;
      next = candidate;
      if (2.0f * b + d + a <= 0.0f) {
        nextExit = to;
      } else {
        const float s = (std::sqrt(b * b - d * a) - b) / d;
        nextExit = Vector2{exit.x + s * tx, exit.y + s * ty};
      }
      break;
    }
    ++hops;
    if (next == kNoNode || hops >= kMaxWalkHops) {
      return finish(current, exit, false);
    }
    previous = current;
    current = next;
    previousExit = exit;
    exit = nextExit;
  }
}

bool TLayerGraph::WalkSegmentRecorded(Vector2 from, Vector2 to, evector<TLayerLeg> &legs,
                                      std::uint16_t startCircle) const {
  TLayerWalkRequest request;
  request.From = from;
  request.To = to;
  request.Legs = &legs;
  request.StartCircle = startCircle;
  return WalkSegment(request);
}

bool TLayerGraph::IsSegmentClear(Vector2 from, Vector2 to) const {
  TLayerWalkRequest request;
  request.From = from;
  request.To = to;
  return WalkSegment(request);
}

Vector2 TLayerGraph::ClipSegment(Vector2 from, Vector2 to, bool preferEnd) const {
  std::uint16_t circle = kNoNode;
  Vector2 last = from;
  TLayerWalkRequest request;
  request.From = from;
  request.To = to;
  request.OutCircle = &circle;
  request.OutPoint = &last;
  if (!WalkSegment(request) && circle != kNoNode) {
    return last;
  }
  return preferEnd ? to : from;
}

bool TLayerGraph::IsClearAround(Vector2 point, float radius) const {
  // A tenth of a half turn: the diameters lie every 18 degrees.
  constexpr float kStep = 0.31415927f;
  for (int i = 0; i < 5; ++i) {
    const float angle = static_cast<float>(i) * kStep;
    const float d = radius * std::cos(angle);
    const float e = radius * std::sin(angle);
    if (!IsSegmentClear(Vector2{point.x + d, point.y + e}, Vector2{point.x - d, point.y - e}) ||
        !IsSegmentClear(Vector2{point.x - e, point.y + d}, Vector2{point.x + e, point.y - d})) {
      return false;
    }
  }
  return true;
}

bool TLayerGraph::IsQuadClear(const Vector3 &p0, const Vector3 &p1, const Vector3 &p2,
                              const Vector3 &p3) const {
  // One ninth: the ten lines meet the two sides at k/9, k = 0..9.
  constexpr float kStep = 0.11111111f;
  const auto mix = [](const Vector3 &p, const Vector3 &q, float a, float b) {
    return Vector2{a * p.x + b * q.x, a * p.y + b * q.y};
  };
  for (int i = 0; i < 5; ++i) {
    const float a = static_cast<float>(i) * kStep;
    const float b = 1.0f - a;
    if (!IsSegmentClear(mix(p0, p1, a, b), mix(p3, p2, a, b)) ||
        !IsSegmentClear(mix(p0, p1, b, a), mix(p3, p2, b, a))) {
      return false;
    }
  }
  return true;
}

} // namespace Qelvane::IA
