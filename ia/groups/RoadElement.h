// Access to one node record of a movement layer by an index that comes from map data or from a
// caller's arithmetic: the road search turns record addresses into indices and back through it.
#pragma once

#include "ia/map/LayerGraph.h"

#include <cstdint>

namespace Qelvane::IA {

// The 16-byte record of node index; null when the index lies outside the graph.
inline const TLayerNode *GetRoadElement(const TLayerGraph &graph, std::int32_t index) {
  if (index < 0 || std::uint32_t(index) >= graph.GetNodeCount()) {
    return nullptr;
  }
  return &graph.GetNode(std::uint32_t(index));
}

} // namespace Qelvane::IA
