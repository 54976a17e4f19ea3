// The makers of the unit objects whose classes belong to later layers of the simulation: unit
// ghosts, infantry landed from paratroopers (a world operation), corpses, group barycentres and
// base units restored with a corpse module. Each layer installs its maker when it starts; a kind
// whose maker is not installed makes nothing, so its creation fails cleanly (null unit).
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane::IA {

class TModularUnitDescriptor;
class TModularUnitDynamicParameters;
class TModularUnitInstance;

enum class EModularUnitMaker : std::uint8_t {
  Ghost,              // request kind 11
  InfanterieFromPara, // request kind 16
  Corpse,             // request kind 17
  Barycentre,         // request kind 18
  BaseUnitWithCorpse, // request kind 19 when the new unit has a "Cadavre" module
  Count,
};

// Makes the object of the request for that kind, at the position and heading creation worked
// out; null when it makes nothing.
using TModularUnitMaker = TModularUnitInstance *(*)(TModularUnitDescriptor &kind,
                                                    TModularUnitDynamicParameters &request,
                                                    const Vector3 &position, float heading);

// Installs a maker (null removes it).
void SetModularUnitMaker(EModularUnitMaker kind, TModularUnitMaker maker);
// The installed maker; null when none.
TModularUnitMaker GetModularUnitMaker(EModularUnitMaker kind);

} // namespace Qelvane::IA
