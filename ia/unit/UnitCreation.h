// The simulation's unit creation service: every unit that enters a battle after the map is loaded
// is built here from its kind, under a handle of the unit identifier bank, and handed to the
// world. On top of the core creation sit the creation under a new handle, the creation of a unit
// like a model unit (same kind and side), cohorts, group barycentres and the restoring of a base
// unit from saved bytes. A creation that fails gives its handle back to the bank and answers
// null; nothing of the unit survives.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"

#include <cstdint>

namespace Qelvane::IA {

class TModularUnitDescriptor;
class TModularUnitDynamicParameters;
class TModularUnitInstance;
class TTeam;
class TUnitCreationParameters;

// Options of a creation.
enum EUnitCreationOption : std::uint32_t {
  // The unit's modules count as networkable (they reach the world's controllers as such).
  kUnitCreationNetworkable = 1u << 0,
  // The unit enters the world and hears OnCreated once created.
  kUnitCreationAddToWorld = 1u << 1,
  kUnitCreationAllOptions = kUnitCreationNetworkable | kUnitCreationAddToWorld,
};

// The tag under which a unit made like a model receives the caller's object.
constexpr std::int32_t kCreationTagLikeObject = 13;

// Builds a unit of the kind under the reserved handle. On success the unit is registered in the
// bank, takes the request's team number and, with kUnitCreationAddToWorld, enters the world with
// reason 2 (0 when inactive) and hears OnCreated. On failure the handle is released (-1) and the
// answer is null.
TModularUnitInstance *CreateUnit(TModularUnitDynamicParameters &request,
                                 TUnitCreationParameters &params, TModularUnitDescriptor &kind,
                                 TModularUnitId &handle, std::uint32_t options, bool inactive);

// Reserves a handle from the kind's bank page ("WorldIndex"), then CreateUnit. Null without a
// bank. Throws EException when the kind names a page the bank does not have or the page is full.
TModularUnitInstance *CreateUnitWithNewHandle(TModularUnitDynamicParameters &request,
                                              TUnitCreationParameters &params,
                                              TModularUnitDescriptor &kind, std::uint32_t options);

// Creates a unit of the model unit's kind and side, handing it the object under creation tag 13
// (and the origin as its position), registered under the caller's handle with every option set.
// Answers the new unit's handle, also written to result; -1 when the model is gone, has no kind,
// or the kind builds nothing (the registration handle is then reset to -1).
TModularUnitId CreateUnitLike(TModularUnitId &result, void *object, TModularUnitId model,
                              TModularUnitId &registration);

// Rebuilds a base unit (creation kind 19) from its module creation record, made by the side's
// restore hook at the position and direction, with the source object the unit comes from, under
// a handle of the kind's bank page, or under the handle the caller reserved when valid (see
// RestoreUnitFromRecord). Its state is loaded afterwards (LoadState), then "qelloaded". Null,
// nothing kept, when the record is refused or the side makes nothing.
TModularUnitInstance *CreateBaseUniteFromSave(TModularUnitDescriptor &kind,
                                              std::uint32_t networkableId, const void *bytes,
                                              std::uint32_t size, TTeam *side,
                                              const Vector3 &position, const Vector3 &direction,
                                              TModularUnitInstance *source,
                                              TModularUnitId reserved = TModularUnitId());

// Creates one cohort unit of the settlement layer (creation kind 14, made by the side's hook) at
// the position, heading 0, under a new handle, with every option. Null when nothing is made.
TModularUnitInstance *CreateCohortUnit(TTeam *side, TModularUnitDescriptor &kind,
                                       const Vector3 &position);

// Creates a group barycentre unit (creation kind 18) at the mean position of the listed units'
// "Position" modules, heading 0, under a new handle of the kind's page; it is registered and
// enters the world, without a creation record for the world. Null for an empty list, a list
// whose units cannot be placed, or a kind that builds nothing.
TModularUnitInstance *CreateUnitBarycentre(TModularUnitDescriptor &kind, TTeam *side,
                                           const evector<TModularUnitId> &units);

// Takes a unit that creation made straight out again: out of the world, dropped by whatever
// holds it, modules released, out of the bank (handle released), deleted. For refused restores
// and for the runner's teardown.
void DestroyCreatedUnit(TModularUnitInstance *unit);

} // namespace Qelvane::IA
