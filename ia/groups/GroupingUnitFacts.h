// What the forming of groups asks about units beyond their position: how fast they go, their
// grouping kind, whether they fly, whether a straight move stays on their movement layer, and how
// far apart a group may spread. The world's unit and map services supply it; tests supply fixed
// answers. How much a unit likes roads is the group path neighbours' answer
// (GroupPathNeighbours.h), the one every group question reads.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;

class IGroupingUnitFacts {
public:
  virtual ~IGroupingUnitFacts() = default;
  // The movement handler's maximum speed, else the descriptor's speed.
  virtual float GetMaxSpeed(const TBaseUnite &unit) const = 0;
  // The descriptor's unit kind used for grouping.
  virtual std::int32_t GetGroupingKind(const TBaseUnite &unit) const = 0;
  // True for an aircraft.
  virtual bool IsAircraft(const TBaseUnite &unit) const = 0;
  // True when the straight segment from `from` to `to` stays inside the navigation graph of the
  // unit's movement layer.
  virtual bool IsStraightLineClear(const TBaseUnite &unit, const Vector3 &from,
                                   const Vector3 &to) const = 0;
  // The largest extent of a group along x or y: "DistanceCoherenceAvion" for aircraft, else
  // "DistanceCoherence".
  virtual float GetDistanceCoherence(bool aircraft) const = 0;
};

} // namespace Qelvane::IA
