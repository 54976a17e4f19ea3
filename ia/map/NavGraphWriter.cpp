#include "ia/map/NavGraphWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <stdexcept>

namespace Qelvane::IA {
namespace {

constexpr float kRoadLengthUnit = 20.0f;
constexpr std::uint32_t kRoadTreeMaxDepth = 31;

template <class T> void AppendRoadValue(std::vector<std::uint8_t> &bytes, T value) {
  const auto *raw = reinterpret_cast<const std::uint8_t *>(&value);
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

template <class T> void PutRoadValue(std::vector<std::uint8_t> &bytes, std::size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof(T));
}

struct TEdgeExtent {
  std::uint16_t Edge;
  float Min[2];
  float Max[2];
};

// Appends the subtree of the edges at `bytes`' end. Edges reaching across the split go to both
// children, so each side holds every edge that has a point on it.
void WriteRoadTree(std::vector<std::uint8_t> &bytes, std::vector<TEdgeExtent> edges,
                   std::uint32_t axis, std::uint32_t depth) {
  const std::size_t start = bytes.size();
  if (edges.size() > TNavGraphWriter::kLeafEdges && depth < kRoadTreeMaxDepth) {
    std::stable_sort(edges.begin(), edges.end(), [axis](const TEdgeExtent &a, const TEdgeExtent &b) {
      return a.Min[axis] + a.Max[axis] < b.Min[axis] + b.Max[axis];
    });
    const TEdgeExtent &median = edges[edges.size() / 2];
    const float split = 0.5f * (median.Min[axis] + median.Max[axis]);
    std::vector<TEdgeExtent> low;
    std::vector<TEdgeExtent> high;
    for (const TEdgeExtent &edge : edges) {
      if (edge.Min[axis] <= split) {
        low.push_back(edge);
      }
      if (edge.Max[axis] >= split) {
        high.push_back(edge);
      }
    }
    if (low.size() < edges.size() && high.size() < edges.size()) {
      bytes.resize(start + 8);
      PutRoadValue(bytes, start + 4, split);
      WriteRoadTree(bytes, std::move(low), 1 - axis, depth + 1);
      const std::size_t words = (bytes.size() - start - 8) / 4;
      PutRoadValue(bytes, start, static_cast<std::uint16_t>(1u | ((words >> 15) << 1)));
      PutRoadValue(bytes, start + 2, static_cast<std::uint16_t>((words & 0x7FFFu) << 1));
      WriteRoadTree(bytes, std::move(high), 1 - axis, depth + 1);
      return;
    }
  }
  if (edges.size() > 0x7FFF) {
    throw std::length_error("a road tree leaf holds at most 32767 edges");
  }
  AppendRoadValue(bytes, static_cast<std::uint16_t>(edges.size() << 1));
  for (const TEdgeExtent &edge : edges) {
    AppendRoadValue(bytes, edge.Edge);
  }
  // The next node starts on a word: the high child's distance counts words.
  while ((bytes.size() - start) % 4 != 0) {
    bytes.push_back(0);
  }
}

} // namespace

std::uint16_t TNavGraphWriter::NodeAt(Vector2 position) {
  const auto key = std::make_pair(position.x, position.y);
  const auto found = NodeIndex.find(key);
  if (found != NodeIndex.end()) {
    return found->second;
  }
  // 65535 is "no node".
  if (Nodes.size() >= 65535) {
    throw std::length_error("a road graph holds at most 65535 nodes");
  }
  const auto index = static_cast<std::uint16_t>(Nodes.size());
  Nodes.push_back(position);
  NodeIndex.emplace(key, index);
  return index;
}

void TNavGraphWriter::AddEdge(Vector2 a, Vector2 b, bool buildable) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length <= 0.0f) {
    return;
  }
  if (Edges.size() >= 65535) {
    throw std::length_error("a road graph holds at most 65535 edges");
  }
  const long steps = std::min(std::lround(length / kRoadLengthUnit), 0x7FFFL);
  const auto code = static_cast<std::uint16_t>((steps << 1) | (buildable ? 1 : 0));
  const std::uint16_t first = NodeAt(a);
  const std::uint16_t second = NodeAt(b);
  Edges.push_back(TEdgeRecord{first, second, code});
}

void TNavGraphWriter::AddPolyline(std::span<const Vector2> points, bool buildable) {
  for (std::size_t i = 1; i < points.size(); ++i) {
    AddEdge(points[i - 1], points[i], buildable);
  }
}

std::vector<std::uint16_t> TNavGraphWriter::GetAdjacentNodes(std::uint32_t node) const {
  std::vector<std::uint16_t> adjacent;
  for (const TEdgeRecord &edge : Edges) {
    if (edge.First == node) {
      adjacent.push_back(edge.Second);
    } else if (edge.Second == node) {
      adjacent.push_back(edge.First);
    }
  }
  return adjacent;
}

std::vector<std::uint8_t> TNavGraphWriter::Write() const {
  if (Nodes.empty()) {
    return {};
  }
  std::vector<std::vector<std::uint16_t>> incident(Nodes.size());
  for (std::size_t e = 0; e < Edges.size(); ++e) {
    incident[Edges[e].First].push_back(static_cast<std::uint16_t>(e));
    if (Edges[e].Second != Edges[e].First) {
      incident[Edges[e].Second].push_back(static_cast<std::uint16_t>(e));
    }
  }
  std::vector<std::uint8_t> bytes(20);
  const auto nodeOffset = static_cast<std::uint32_t>(bytes.size());
  std::uint32_t adjacencyIndex = 0;
  for (std::size_t n = 0; n < Nodes.size(); ++n) {
    if (incident[n].size() > 255) {
      throw std::length_error("a road node has at most 255 edges");
    }
    AppendRoadValue(bytes, static_cast<std::uint32_t>(incident[n].size() | (adjacencyIndex << 8)));
    AppendRoadValue(bytes, Nodes[n].x);
    AppendRoadValue(bytes, Nodes[n].y);
    adjacencyIndex += static_cast<std::uint32_t>(incident[n].size());
  }
  const auto edgeOffset = static_cast<std::uint32_t>(bytes.size());
  for (const TEdgeRecord &edge : Edges) {
    AppendRoadValue(bytes, edge.First);
    AppendRoadValue(bytes, edge.Second);
    AppendRoadValue(bytes, edge.LengthCode);
  }
  if (bytes.size() % 2 != 0) {
    bytes.push_back(0);
  }
  const auto adjacencyOffset = static_cast<std::uint32_t>(bytes.size());
  for (const std::vector<std::uint16_t> &list : incident) {
    for (const std::uint16_t edge : list) {
      AppendRoadValue(bytes, edge);
    }
  }
  while (bytes.size() % 4 != 0) {
    bytes.push_back(0);
  }
  const auto treeOffset = static_cast<std::uint32_t>(bytes.size());
  std::vector<TEdgeExtent> extents;
  for (std::size_t e = 0; e < Edges.size(); ++e) {
    const Vector2 a = Nodes[Edges[e].First];
    const Vector2 b = Nodes[Edges[e].Second];
    extents.push_back(TEdgeExtent{static_cast<std::uint16_t>(e),
                                  {std::min(a.x, b.x), std::min(a.y, b.y)},
                                  {std::max(a.x, b.x), std::max(a.y, b.y)}});
  }
  WriteRoadTree(bytes, std::move(extents), 0, 0);
  PutRoadValue(bytes, 0, static_cast<std::uint16_t>(Nodes.size()));
  PutRoadValue(bytes, 2, static_cast<std::uint16_t>(Edges.size()));
  PutRoadValue(bytes, 4, nodeOffset);
  PutRoadValue(bytes, 8, edgeOffset);
  PutRoadValue(bytes, 12, adjacencyOffset);
  PutRoadValue(bytes, 16, treeOffset);
  return bytes;
}

} // namespace Qelvane::IA
