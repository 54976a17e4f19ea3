// What a queued order of the computer opponent needs from the rest of the simulation when it is
// finally applied: which targets its side may attack and the order entry for a list of units.
// The computer opponent's order dispatch supplies it; tests supply a recorder.
#pragma once

#include "core/math/QelVector.h"
#include "ia/orders/OrderParams.h"

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;
class TBaseUniteList;
class TTeam;

// The five trailing arguments every queued order hands the order entry, in order.
struct TQueuedOrderTrailing {
  std::int32_t Values[5] = {0, 0, 1, 0, 0};
};

class IQueuedOrderService {
public:
  virtual ~IQueuedOrderService() = default;
  // True when the unit is a valid target for the side.
  virtual bool IsHostileTarget(const TBaseUnite &target, const TTeam *side) const = 0;
  // Gives the units one order towards the point and the targets.
  virtual void GiveOrderToUnits(TBaseUniteList &units, const Vector3 &position,
                                TBaseUniteList &targets, const TOrderParams &params,
                                std::int32_t parameter, const TQueuedOrderTrailing &trailing) = 0;
};

} // namespace Qelvane::IA
