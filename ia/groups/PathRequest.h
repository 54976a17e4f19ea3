// One question to a path finder: from where to where, for which kind of mover, how much roads
// are worth, and which search to run. Finders copy it, snap its points and fill its nodes; the
// caller reads nothing back but the path.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;
class TUniteDescriptor;

// Which search answers a request.
enum TPathSearchMode : std::int32_t {
  // The road graph first.
  kPathSearchRoadGraph = 0,
  // The movement layer, roads no better than open ground.
  kPathSearchLayer = 1,
  // The movement layer, road links cheaper by the road weight.
  kPathSearchLayerWithRoads = 2,
};

struct TPathRequest {
  Vector2 Start{};
  Vector2 End{};
  // The graph to search; null for the world's graph of the movement kind.
  const void *Graph = nullptr;
  // Filled by the finder when it snaps Start and End onto the graph (65535: none).
  std::uint16_t StartNode = 65535;
  std::uint16_t EndNode = 65535;
  // When set, FindPathForUnits starts at this unit's departure point.
  const TBaseUnite *FromUnit = nullptr;
  // When set, FindPathForUnits ends at this unit's arrival point.
  const TBaseUnite *ToUnit = nullptr;
  // 0 means no preference for roads.
  float RoadWeight = 0.0f;
  // Passed through to the searches unread.
  float SecondWeight = 0.0f;
  std::int32_t Mode = kPathSearchLayer;
  // Chooses the world's graph when Graph is null.
  std::int32_t MovementKind = 0;
  // The road search's blocked-node set (null: none).
  const void *BlockedRoadNodes = nullptr;
  // Passed through to the searches unread.
  const void *SecondOpaque = nullptr;
  // Only the straight-line fallback applies.
  bool SkipSearch = false;

  TPathRequest() = default;
  // The point form.
  TPathRequest(const Vector2 &start, const Vector2 &end, const TBaseUnite *fromUnit,
               const TBaseUnite *toUnit, float roadWeight, float secondWeight, std::int32_t mode,
               std::int32_t movementKind, bool skipSearch, const void *blockedRoadNodes,
               const void *secondOpaque)
      : Start(start), End(end), FromUnit(fromUnit), ToUnit(toUnit), RoadWeight(roadWeight),
        SecondWeight(secondWeight), Mode(mode), MovementKind(movementKind),
        BlockedRoadNodes(blockedRoadNodes), SecondOpaque(secondOpaque), SkipSearch(skipSearch) {}
};

} // namespace Qelvane::IA
