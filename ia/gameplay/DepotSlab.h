// What a supply unit reads of the depot slab it stands on: the slab's current and initial truck
// counts. The slab unit class implements it; a supply unit snapped to anything else has no money
// to offer.
#pragma once

#include <cstdint>

namespace Qelvane::IA {

class IDepotSlab {
public:
  virtual ~IDepotSlab() = default;
  // Trucks the slab still holds ("SetNbCamionValue").
  virtual std::int32_t GetTruckCount() const = 0;
  // Trucks the slab started with ("SetNbCamionOriginalValue").
  virtual std::int32_t GetOriginalTruckCount() const = 0;
};

} // namespace Qelvane::IA
