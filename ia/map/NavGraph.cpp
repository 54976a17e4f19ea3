#include "ia/map/NavGraph.h"

#include "ia/map/SearchHeap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace Qelvane::IA {
namespace {

template <class T> T ReadRoadValue(const std::uint8_t *bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

float RoadDistance(Vector2 a, Vector2 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// The point of segment a-b closest to p.
Vector2 ClosestOnRoadSegment(Vector2 p, Vector2 a, Vector2 b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float squared = dx * dx + dy * dy;
  if (squared <= 0.0f) {
    return a;
  }
  float t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / squared;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  return Vector2{a.x + t * dx, a.y + t * dy};
}

// True when the two segments cross at a point inside both (touching or collinear is no crossing).
bool RoadSegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  const auto side = [](Vector2 p, Vector2 q, Vector2 r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  const float c1 = side(a, b, c);
  const float c2 = side(a, b, d);
  const float c3 = side(c, d, a);
  const float c4 = side(c, d, b);
  return ((c1 > 0.0f && c2 < 0.0f) || (c1 < 0.0f && c2 > 0.0f)) &&
         ((c3 > 0.0f && c4 < 0.0f) || (c3 < 0.0f && c4 > 0.0f));
}

struct TRoadTreeEntry {
  std::uint32_t Offset;
  std::uint32_t Axis;
  float Bound;
};

struct TRoadMaskEntry {
  std::uint32_t Offset;
  std::uint32_t Axis;
  std::uint32_t Mask;
};

std::uint32_t RoadHighChild(const std::uint8_t *node, std::uint32_t offset) {
  const std::uint16_t first = ReadRoadValue<std::uint16_t>(node);
  const std::uint16_t second = ReadRoadValue<std::uint16_t>(node + 2);
  return offset + 8u + 4u * ((static_cast<std::uint32_t>(first >> 1) << 15) + (second >> 1));
}

} // namespace

bool TNavGraph::ReadImage(const std::uint8_t *image, std::size_t size) {
  Image.clear();
  NodeCount = EdgeCount = kNone;
  NodeOffset = EdgeOffset = AdjacencyOffset = TreeOffset = 0xFFFFFFFFu;
  if (size == 0) {
    // No road network.
    NodeCount = EdgeCount = 0;
    return true;
  }
  if (image == nullptr || size < kHeaderSize) {
    return false;
  }
  const std::uint16_t nodes = ReadRoadValue<std::uint16_t>(image);
  const std::uint16_t edges = ReadRoadValue<std::uint16_t>(image + 2);
  const std::uint32_t nodeOffset = ReadRoadValue<std::uint32_t>(image + 4);
  const std::uint32_t edgeOffset = ReadRoadValue<std::uint32_t>(image + 8);
  const std::uint32_t adjacencyOffset = ReadRoadValue<std::uint32_t>(image + 12);
  const std::uint32_t treeOffset = ReadRoadValue<std::uint32_t>(image + 16);
  const auto fits = [size](std::uint64_t offset, std::uint64_t bytes) {
    return offset <= size && bytes <= size - offset;
  };
  // 65535 is "no node" and "no edge", so neither count may reach it.
  if (nodes == kNone || edges == kNone || !fits(nodeOffset, std::uint64_t(nodes) * kNodeSize) ||
      !fits(edgeOffset, std::uint64_t(edges) * kEdgeSize) || adjacencyOffset > size ||
      adjacencyOffset % 2 != 0) {
    return false;
  }
  const std::uint64_t adjacencyEntries = (size - adjacencyOffset) / 2;
  for (std::uint32_t e = 0; e < edges; ++e) {
    const std::uint8_t *edge = image + edgeOffset + e * kEdgeSize;
    if (ReadRoadValue<std::uint16_t>(edge) >= nodes ||
        ReadRoadValue<std::uint16_t>(edge + 2) >= nodes) {
      return false;
    }
  }
  for (std::uint32_t n = 0; n < nodes; ++n) {
    const std::uint8_t *node = image + nodeOffset + n * kNodeSize;
    const std::uint32_t word = ReadRoadValue<std::uint32_t>(node);
    const std::uint32_t degree = word & 0xFFu;
    const std::uint32_t first = word >> 8;
    if (first + std::uint64_t(degree) > adjacencyEntries) {
      return false;
    }
    // Each listed edge must touch the node: the searches take the far end as n xor both ends.
    for (std::uint32_t k = 0; k < degree; ++k) {
      const std::uint16_t e =
          ReadRoadValue<std::uint16_t>(image + adjacencyOffset + 2 * (first + k));
      if (e >= edges) {
        return false;
      }
      const std::uint8_t *edge = image + edgeOffset + e * kEdgeSize;
      if (ReadRoadValue<std::uint16_t>(edge) != n && ReadRoadValue<std::uint16_t>(edge + 2) != n) {
        return false;
      }
    }
  }
  if (nodes > 0) {
    // The tree: nodes inside the image, leaf edges below the count, no leaf deeper than 31
    // levels, and no more visits than a tree of that many bytes can have.
    struct TPending {
      std::uint64_t Offset;
      std::uint32_t Depth;
    };
    TPending stack[kStackSize + 1];
    std::uint32_t count = 0;
    stack[count++] = {treeOffset, 0};
    std::size_t visits = 0;
    while (count > 0) {
      const TPending entry = stack[--count];
      if (++visits > size / 4 + 1 || !fits(entry.Offset, 4)) {
        return false;
      }
      const std::uint8_t *node = image + entry.Offset;
      const std::uint16_t first = ReadRoadValue<std::uint16_t>(node);
      if ((first & 1u) == 0) {
        const std::uint32_t listed = first >> 1;
        if (!fits(entry.Offset + 2, 2ull * listed)) {
          return false;
        }
        for (std::uint32_t k = 0; k < listed; ++k) {
          if (ReadRoadValue<std::uint16_t>(node + 2 + 2 * k) >= edges) {
            return false;
          }
        }
        continue;
      }
      if (!fits(entry.Offset, 8) || entry.Depth + 1 >= kStackSize) {
        return false;
      }
      const std::uint64_t high = entry.Offset + 8 +
                                 4ull * ((std::uint64_t(first >> 1) << 15) +
                                         (ReadRoadValue<std::uint16_t>(node + 2) >> 1));
      stack[count++] = {high, entry.Depth + 1};
      stack[count++] = {entry.Offset + 8, entry.Depth + 1};
    }
  }
  Image.assign(image, image + size);
  NodeCount = nodes;
  EdgeCount = edges;
  NodeOffset = nodeOffset;
  EdgeOffset = edgeOffset;
  AdjacencyOffset = adjacencyOffset;
  TreeOffset = treeOffset;
  return true;
}

TNavGraph::TNode TNavGraph::GetNode(std::uint16_t node) const {
  const std::uint8_t *bytes = Image.data() + NodeOffset + node * kNodeSize;
  const std::uint32_t word = ReadRoadValue<std::uint32_t>(bytes);
  return TNode{static_cast<std::uint8_t>(word & 0xFFu), word >> 8,
               ReadRoadValue<float>(bytes + 4), ReadRoadValue<float>(bytes + 8)};
}

TNavGraph::TEdge TNavGraph::GetEdge(std::uint16_t edge) const {
  const std::uint8_t *bytes = Image.data() + EdgeOffset + edge * kEdgeSize;
  return TEdge{ReadRoadValue<std::uint16_t>(bytes), ReadRoadValue<std::uint16_t>(bytes + 2),
               ReadRoadValue<std::uint16_t>(bytes + 4)};
}

std::span<const std::uint16_t> TNavGraph::GetIncidentEdges(std::uint16_t node) const {
  const TNode record = GetNode(node);
  // The image lies in an allocator-aligned vector and its adjacency offset is checked even.
  return {reinterpret_cast<const std::uint16_t *>(Image.data() + AdjacencyOffset) +
              record.AdjacencyIndex,
          record.Degree};
}

std::uint16_t TNavGraph::FindEdgeBetween(std::uint16_t a, std::uint16_t b) const {
  if (IsEmpty() || a >= NodeCount || b >= NodeCount) {
    return kNone;
  }
  for (const std::uint16_t e : GetIncidentEdges(a)) {
    const TEdge edge = GetEdge(e);
    if (edge.First == b || edge.Second == b) {
      return e;
    }
  }
  return kNone;
}

std::uint16_t TNavGraph::GetNearestEdge(Vector2 position, Vector2 *closest) const {
  if (closest != nullptr) {
    *closest = position;
  }
  if (IsEmpty()) {
    return kNone;
  }
  std::uint16_t best = kNone;
  float bestSquared = 0.0f;
  TRoadTreeEntry stack[kStackSize];
  std::uint32_t count = 0;
  stack[count++] = {TreeOffset, 0, -1.0f};
  while (count > 0) {
    const TRoadTreeEntry entry = stack[--count];
    if (best != kNone && entry.Bound > bestSquared) {
      continue;
    }
    const std::uint8_t *node = Image.data() + entry.Offset;
    const std::uint16_t first = ReadRoadValue<std::uint16_t>(node);
    if ((first & 1u) != 0) {
      const float split = ReadRoadValue<float>(node + 4);
      const float c = entry.Axis == 0 ? position.x : position.y;
      const std::uint32_t low = entry.Offset + 8;
      const std::uint32_t high = RoadHighChild(node, entry.Offset);
      const bool highIsNear = split < c;
      if (count + 2 > kStackSize) {
        continue; // cannot happen on a checked tree
      }
      stack[count++] = {highIsNear ? low : high, 1 - entry.Axis, (c - split) * (c - split)};
      stack[count++] = {highIsNear ? high : low, 1 - entry.Axis, -1.0f};
      continue;
    }
    const std::uint32_t listed = first >> 1;
    for (std::uint32_t k = 0; k < listed; ++k) {
      const std::uint16_t e = ReadRoadValue<std::uint16_t>(node + 2 + 2 * k);
      const TEdge edge = GetEdge(e);
      const TNode a = GetNode(edge.First);
      const TNode b = GetNode(edge.Second);
      const Vector2 point = ClosestOnRoadSegment(position, Vector2{a.X, a.Y}, Vector2{b.X, b.Y});
      const float dx = point.x - position.x;
      const float dy = point.y - position.y;
      const float squared = dx * dx + dy * dy;
      if (best == kNone || squared < bestSquared) {
        best = e;
        bestSquared = squared;
        if (closest != nullptr) {
          *closest = point;
        }
      }
    }
  }
  return best;
}

bool TNavGraph::CrossesPolygon(std::span<const Vector2> vertices) const {
  if (IsEmpty() || vertices.empty()) {
    return false;
  }
  for (std::size_t start = 0; start < vertices.size(); start += kPolygonGroup) {
    const std::size_t groupSize = std::min<std::size_t>(kPolygonGroup, vertices.size() - start);
    const Vector2 *group = vertices.data() + start;
    const auto sideEnd = [&](std::uint32_t j) { return group[(j + 1) % groupSize]; };
    TRoadMaskEntry stack[kStackSize];
    std::uint32_t count = 0;
    stack[count++] = {TreeOffset, 0,
                      groupSize == 32 ? 0xFFFFFFFFu : ((1u << groupSize) - 1u)};
    while (count > 0) {
      const TRoadMaskEntry entry = stack[--count];
      const std::uint8_t *node = Image.data() + entry.Offset;
      const std::uint16_t first = ReadRoadValue<std::uint16_t>(node);
      if ((first & 1u) != 0) {
        const float split = ReadRoadValue<float>(node + 4);
        std::uint32_t lowMask = 0;
        std::uint32_t highMask = 0;
        for (std::uint32_t j = 0; j < groupSize; ++j) {
          if ((entry.Mask & (1u << j)) == 0) {
            continue;
          }
          const Vector2 a = group[j];
          const Vector2 b = sideEnd(j);
          const float ca = entry.Axis == 0 ? a.x : a.y;
          const float cb = entry.Axis == 0 ? b.x : b.y;
          if (split >= std::min(ca, cb)) {
            lowMask |= 1u << j;
          }
          if (split <= std::max(ca, cb)) {
            highMask |= 1u << j;
          }
        }
        if (count + 2 > kStackSize) {
          continue; // cannot happen on a checked tree
        }
        if (highMask != 0) {
          stack[count++] = {RoadHighChild(node, entry.Offset), 1 - entry.Axis, highMask};
        }
        if (lowMask != 0) {
          stack[count++] = {entry.Offset + 8, 1 - entry.Axis, lowMask};
        }
        continue;
      }
      const std::uint32_t listed = first >> 1;
      for (std::uint32_t k = 0; k < listed; ++k) {
        const TEdge edge = GetEdge(ReadRoadValue<std::uint16_t>(node + 2 + 2 * k));
        const TNode a = GetNode(edge.First);
        const TNode b = GetNode(edge.Second);
        for (std::uint32_t j = 0; j < groupSize; ++j) {
          if ((entry.Mask & (1u << j)) != 0 &&
              RoadSegmentsCross(Vector2{a.X, a.Y}, Vector2{b.X, b.Y}, group[j], sideEnd(j))) {
            return true;
          }
        }
      }
    }
  }
  return false;
}

namespace {

// One graph node reached by a route search.
struct TRoadRecord {
  TRoadRecord *Parent;
  std::uint16_t Node;
  std::uint16_t FirstEdge;
  std::uint16_t LastEdge;
  bool Closed;
  float G;
  float H;
};

} // namespace

bool TNavGraph::FindRoute(std::uint16_t startEdge, std::uint16_t endEdge, Vector2 startPoint,
                          Vector2 endPoint, const std::vector<bool> *blocked,
                          evector<TRoadSegment> *out) const {
  if (startPoint.x == endPoint.x && startPoint.y == endPoint.y) {
    return true;
  }
  if (IsEmpty() || startEdge >= EdgeCount || endEdge >= EdgeCount) {
    return false;
  }
  if (startEdge == endEdge) {
    if (out != nullptr) {
      out->push_back(TRoadSegment{startPoint, endPoint, startEdge});
    }
    return true;
  }
  const auto isBlocked = [blocked](std::uint16_t node) {
    return blocked != nullptr && node < blocked->size() && (*blocked)[node];
  };
  const TEdge endRecord = GetEdge(endEdge);
  const auto isGoal = [&](std::uint16_t node) {
    return node == endRecord.First || node == endRecord.Second;
  };
  if (isBlocked(endRecord.First) && isBlocked(endRecord.Second)) {
    return false;
  }
  const auto position = [this](std::uint16_t node) {
    const TNode record = GetNode(node);
    return Vector2{record.X, record.Y};
  };

  std::vector<std::unique_ptr<TRoadRecord>> pool;
  std::vector<TRoadRecord *> recordOf(NodeCount, nullptr);
  TSearchHeap<float, TRoadRecord *> open;
  open.Reserve(16);
  const auto relax = [&](std::uint16_t node, float cost, std::uint16_t first, std::uint16_t last,
                         TRoadRecord *parent) {
    TRoadRecord *&record = recordOf[node];
    if (record == nullptr) {
      pool.push_back(std::make_unique<TRoadRecord>(TRoadRecord{
          nullptr, node, kNone, kNone, false, std::numeric_limits<float>::max(),
          RoadDistance(position(node), endPoint)}));
      record = pool.back().get();
    }
    if (!record->Closed && cost < record->G) {
      record->Parent = parent;
      record->FirstEdge = first;
      record->LastEdge = last;
      record->G = cost;
      open.Push(cost + record->H, record);
    }
  };

  const TEdge startRecord = GetEdge(startEdge);
  for (const std::uint16_t node : {startRecord.First, startRecord.Second}) {
    if (!isBlocked(node)) {
      relax(node, RoadDistance(startPoint, position(node)), startEdge, startEdge, nullptr);
    }
  }
  while (!open.IsEmpty()) {
    TRoadRecord *record = open.Pop().V;
    if (record->Closed) {
      continue;
    }
    record->Closed = true;
    if (isGoal(record->Node)) {
      // Travel order: the start point to the first node, each record's chain, the end point.
      std::vector<const TRoadRecord *> chain;
      for (const TRoadRecord *r = record; r != nullptr; r = r->Parent) {
        chain.push_back(r);
      }
      if (out != nullptr) {
        const TRoadRecord *first = chain.back();
        const Vector2 firstPoint = position(first->Node);
        if (firstPoint.x != startPoint.x || firstPoint.y != startPoint.y) {
          out->push_back(TRoadSegment{startPoint, firstPoint, startEdge});
        }
        for (std::size_t i = chain.size() - 1; i-- > 0;) {
          const TRoadRecord *r = chain[i];
          std::uint16_t at = chain[i + 1]->Node;
          std::uint16_t edge = r->FirstEdge;
          for (std::uint32_t steps = 0; steps <= EdgeCount; ++steps) {
            const TEdge e = GetEdge(edge);
            const std::uint16_t next = static_cast<std::uint16_t>(at ^ e.First ^ e.Second);
            out->push_back(TRoadSegment{position(at), position(next), edge});
            if (next == r->Node || edge == r->LastEdge) {
              break;
            }
            const std::span<const std::uint16_t> pair = GetIncidentEdges(next);
            if (pair.size() != 2) {
              break;
            }
            edge = static_cast<std::uint16_t>(pair[0] ^ pair[1] ^ edge);
            at = next;
          }
        }
        const Vector2 lastPoint = position(record->Node);
        if (lastPoint.x != endPoint.x || lastPoint.y != endPoint.y) {
          out->push_back(TRoadSegment{lastPoint, endPoint, endEdge});
        }
      }
      return true;
    }
    const std::uint16_t n = record->Node;
    for (const std::uint16_t e : GetIncidentEdges(n)) {
      if (e == record->LastEdge) {
        continue;
      }
      TEdge edge = GetEdge(e);
      std::uint16_t m = static_cast<std::uint16_t>(n ^ edge.First ^ edge.Second);
      float cost = record->G + RoadDistance(position(n), position(m));
      std::uint16_t last = e;
      bool dropped = false;
      // A ring of bend nodes would lead back here forever: a chain longer than the edge count
      // has looped and leads nowhere new.
      for (std::uint32_t steps = 0;; ++steps) {
        if (isBlocked(m) || steps > EdgeCount) {
          dropped = true;
          break;
        }
        const std::span<const std::uint16_t> incident = GetIncidentEdges(m);
        if (isGoal(m) || incident.size() != 2) {
          break;
        }
        last = static_cast<std::uint16_t>(incident[0] ^ incident[1] ^ last);
        edge = GetEdge(last);
        cost += edge.GetStoredLength();
        m = static_cast<std::uint16_t>(m ^ edge.First ^ edge.Second);
      }
      if (!dropped) {
        relax(m, cost, e, last, record);
      }
    }
  }
  return false;
}

} // namespace Qelvane::IA
