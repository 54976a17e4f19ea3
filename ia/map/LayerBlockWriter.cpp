#include "ia/map/LayerBlockWriter.h"

#include "ia/map/MapInfoFormat.h"
#include "ia/map/NavGraphWriter.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <stdexcept>

namespace Qelvane::IA {
namespace {

using namespace MapInfoFormat;

template <class T> void AppendLayerValue(std::vector<std::uint8_t> &bytes, T value) {
  const auto *raw = reinterpret_cast<const std::uint8_t *>(&value);
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

template <class T> void PutLayerValue(std::vector<std::uint8_t> &bytes, std::size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof(T));
}

struct TDisk {
  std::uint16_t Index;
  float Centre[2];
  float Radius;
};

// Appends the disk tree of the circles: split at the median centre, left half below, each side's
// reach on the axis stored so that walks skip sides a point cannot touch.
void WriteDiskTree(std::vector<std::uint8_t> &bytes, std::vector<TDisk> disks, std::uint32_t axis,
                   std::uint32_t depth) {
  const std::size_t start = bytes.size();
  if (disks.size() > TLayerBlockWriter::kLeafCircles && depth < kMaxTreeDepth) {
    std::stable_sort(disks.begin(), disks.end(), [axis](const TDisk &a, const TDisk &b) {
      return a.Centre[axis] < b.Centre[axis];
    });
    const std::size_t half = disks.size() / 2;
    std::vector<TDisk> left(disks.begin(), disks.begin() + static_cast<std::ptrdiff_t>(half));
    std::vector<TDisk> right(disks.begin() + static_cast<std::ptrdiff_t>(half), disks.end());
    float leftMax = left.front().Centre[axis] + left.front().Radius;
    for (const TDisk &disk : left) {
      leftMax = std::max(leftMax, disk.Centre[axis] + disk.Radius);
    }
    float rightMin = right.front().Centre[axis] - right.front().Radius;
    for (const TDisk &disk : right) {
      rightMin = std::min(rightMin, disk.Centre[axis] - disk.Radius);
    }
    bytes.resize(start + kTreeInnerSize);
    PutLayerValue(bytes, start + 4, leftMax);
    PutLayerValue(bytes, start + 8, rightMin);
    WriteDiskTree(bytes, std::move(left), 1 - axis, depth + 1);
    const std::size_t words = (bytes.size() - start - kTreeInnerSize) / 4;
    PutLayerValue(bytes, start, static_cast<std::uint16_t>(1u | ((words >> 15) << 1)));
    PutLayerValue(bytes, start + 2, static_cast<std::uint16_t>((words & 0x7FFFu) << 1));
    WriteDiskTree(bytes, std::move(right), 1 - axis, depth + 1);
    return;
  }
  if (disks.size() > 0x7FFF) {
    throw std::length_error("a disk tree leaf holds at most 32767 circles");
  }
  AppendLayerValue(bytes, static_cast<std::uint16_t>(disks.size() << 1));
  for (const TDisk &disk : disks) {
    AppendLayerValue(bytes, disk.Index);
  }
  while ((bytes.size() - start) % 4 != 0) {
    bytes.push_back(0);
  }
}

} // namespace

void TLayerBlockWriter::AddCircle(Vector2 centre, float radius) {
  Circles.push_back(TCircle{centre, radius});
}

void TLayerBlockWriter::SetRoads(const TNavGraphWriter &roads) {
  Roads.clear();
  for (std::uint32_t k = 0; k < roads.GetNodeCount(); ++k) {
    Roads.push_back(TRoadNode{roads.GetNodePosition(k), roads.GetAdjacentNodes(k)});
  }
}

std::vector<std::uint8_t> TLayerBlockWriter::Write() const {
  if (Circles.empty() && Roads.empty()) {
    return {};
  }
  const std::size_t circleCount = Circles.size();
  const std::size_t nodeCount = circleCount + Roads.size();
  if (nodeCount > kNoNode) {
    throw std::length_error("a movement layer holds at most 65535 nodes");
  }
  // A road node joins the first circle that holds it.
  std::vector<std::uint16_t> joined(Roads.size(), kNoNode);
  for (std::size_t k = 0; k < Roads.size(); ++k) {
    for (std::size_t c = 0; c < circleCount; ++c) {
      const float dx = Roads[k].Position.x - Circles[c].Centre.x;
      const float dy = Roads[k].Position.y - Circles[c].Centre.y;
      if (Circles[c].Radius * Circles[c].Radius >= dx * dx + dy * dy) {
        joined[k] = static_cast<std::uint16_t>(c);
        break;
      }
    }
  }
  std::vector<std::uint16_t> neighbours;
  std::vector<std::uint16_t> links;
  std::vector<TLayerNode> nodes(nodeCount);
  for (std::size_t i = 0; i < circleCount; ++i) {
    const TCircle &a = Circles[i];
    nodes[i] = TLayerNode{a.Centre.x, a.Centre.y, a.Radius,
                          static_cast<std::uint16_t>(neighbours.size()),
                          static_cast<std::uint16_t>(links.size())};
    for (std::size_t j = 0; j < circleCount; ++j) {
      const TCircle &b = Circles[j];
      const float dx = a.Centre.x - b.Centre.x;
      const float dy = a.Centre.y - b.Centre.y;
      const float reach = a.Radius + b.Radius;
      if (j != i && reach * reach >= dx * dx + dy * dy) {
        neighbours.push_back(static_cast<std::uint16_t>(j));
      }
    }
    for (std::size_t k = 0; k < Roads.size(); ++k) {
      if (joined[k] == i) {
        links.push_back(static_cast<std::uint16_t>(circleCount + k));
      }
    }
  }
  for (std::size_t k = 0; k < Roads.size(); ++k) {
    nodes[circleCount + k] = TLayerNode{Roads[k].Position.x, Roads[k].Position.y, 0.0f,
                                        static_cast<std::uint16_t>(neighbours.size()), joined[k]};
    for (const std::uint16_t other : Roads[k].Neighbours) {
      neighbours.push_back(static_cast<std::uint16_t>(circleCount + other));
    }
  }
  if (neighbours.size() > kNoNode + 1u || links.size() > kNoNode + 1u) {
    throw std::length_error("a movement layer's lists hold at most 65536 entries");
  }
  TLayerBlockHeader header{};
  header.Version = kLayerVersion;
  header.NodeCount = static_cast<std::uint32_t>(nodeCount);
  header.CircleCount = static_cast<std::uint32_t>(circleCount);
  header.NeighbourCount = static_cast<std::uint32_t>(neighbours.size());
  header.LinkCount = static_cast<std::uint32_t>(links.size());
  std::vector<std::uint8_t> bytes(sizeof(TLayerBlockHeader));
  header.NodeOffset = static_cast<std::uint32_t>(bytes.size());
  for (const TLayerNode &node : nodes) {
    AppendLayerValue(bytes, node);
  }
  header.NeighbourOffset = static_cast<std::uint32_t>(bytes.size());
  for (const std::uint16_t entry : neighbours) {
    AppendLayerValue(bytes, entry);
  }
  header.LinkOffset = static_cast<std::uint32_t>(bytes.size());
  for (const std::uint16_t entry : links) {
    AppendLayerValue(bytes, entry);
  }
  while (bytes.size() % 4 != 0) {
    bytes.push_back(0);
  }
  header.TreeOffset = static_cast<std::uint32_t>(bytes.size());
  std::vector<TDisk> disks;
  for (std::size_t i = 0; i < circleCount; ++i) {
    disks.push_back(TDisk{static_cast<std::uint16_t>(i),
                          {Circles[i].Centre.x, Circles[i].Centre.y},
                          Circles[i].Radius});
  }
  WriteDiskTree(bytes, std::move(disks), 0, 0);
  std::memcpy(bytes.data(), &header, sizeof(header));
  return bytes;
}

} // namespace Qelvane::IA
