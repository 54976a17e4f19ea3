// What a path target reads of the unit it leads: the movement handler fills one of these from
// its unit and movement data when it asks the target for a path.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane::IA {

class IPathWorld;

struct TPathMover {
  // The world whose default finder searches; null searches nothing (straight segments only).
  IPathWorld *World = nullptr;
  Vector3 Position{};
  // How much the unit prefers roads (0 none).
  float RoadWeight = 0.0f;
  std::int32_t MovementKind = 0;
  // The unit's movement data asks for straight segments only.
  bool SkipSearch = false;
  // The unit is held on roads' open-ground search: a road-preferring target searches without
  // road preference while it is set.
  bool RoadFlag = false;
};

} // namespace Qelvane::IA
