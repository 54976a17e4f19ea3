// The route a graph search leaves behind before it becomes a movement path: the crossings of the
// graph's cells from the request's start towards its destination, in order. The path finder
// appends crossings while it walks its node sequence, then converts the corridor into the path.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

class TPath;
struct TPathRequest;

// One crossing of a graph cell; the search keeps its own values beside the cell identifier.
struct TNavCrossing {
  Vector2 Start{};
  Vector2 End{};
  // The cell identifier, then three values that belong to the search.
  std::uint16_t Values[4] = {0, 0, 0, 0};
  const void *Element = nullptr;

  std::uint16_t GetCellId() const { return Values[0]; }
};

class TNavCorridor {
public:
  // Routes of up to 64 crossings need no heap block.
  static constexpr std::uint32_t kInPlaceCrossings = 64;

  // Bound to the request, no crossing.
  void InitCorridor(const TPathRequest &request);
  // Copies the crossing to the end of the route.
  void AppendCrossing(const TNavCrossing &crossing) { Crossings.push_back(crossing); }
  // Replaces path by one segment per crossing, in order, each carrying the cell identifier and no
  // link; an empty corridor gives an empty path.
  void ConvertCorridorToPath(TPath &path) const;

  const TPathRequest *GetRequest() const { return Request; }
  const void *GetOwner() const { return Owner; }
  const TContiguousVectorWithInSituStorage<TNavCrossing, kInPlaceCrossings> &GetCrossings() const {
    return Crossings;
  }

private:
  // The request's graph, kept for the search; not read here.
  const void *Owner = nullptr;
  const TPathRequest *Request = nullptr;
  TContiguousVectorWithInSituStorage<TNavCrossing, kInPlaceCrossings> Crossings;
};

} // namespace Qelvane::IA
