// The value types that player commands carry: a unit named by its id and its kind, and the lists
// of commands. A command holds ids, never pointers, so the same bytes mean the same objects on
// every machine. Lists keep their first four elements inside the command: most orders name few
// units, and only longer lists take a heap block.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

class TModularUnitInstance;

// A unit as a command names it: its object id and the "DescriptorId" of its kind; (0, 0) for none.
struct TNetworkUnitReference {
  std::int32_t ObjectId = 0;
  std::int32_t DescriptorId = 0;

  // The unit's id and kind; (0, 0) when the unit is null or dead.
  static TNetworkUnitReference Of(const TModularUnitInstance *unit);
  // The unit's id with kind 0; (0, 0) when the unit is null or dead.
  static TNetworkUnitReference IdOf(const TModularUnitInstance *unit);

  bool operator==(const TNetworkUnitReference &) const = default;
};

// A place asked for by a production: a world position and a placement kind (0 to 4).
struct TPlacementRequest {
  Vector3 Position{0.0f, 0.0f, 0.0f};
  std::int32_t Kind = 0;

  bool operator==(const TPlacementRequest &) const = default;
};

// A weapon of a unit: its turret index, then its index within the turret.
using TWeaponIndex = QelPair<std::int32_t, std::int32_t>;

// Elements a command list keeps in place before it needs a heap block.
inline constexpr std::uint32_t kCommandListInPlace = 4;

using TNetworkUnitReferenceList = TVectorWithInSituStorage<TNetworkUnitReference, kCommandListInPlace>;
using TCommandInt32List = TVectorWithInSituStorage<std::int32_t, kCommandListInPlace>;
using TCommandFloatList = TVectorWithInSituStorage<float, kCommandListInPlace>;
using TPlacementRequestList = TVectorWithInSituStorage<TPlacementRequest, kCommandListInPlace>;
using TWeaponIndexList = evector<TWeaponIndex>;

} // namespace Qelvane::IA
