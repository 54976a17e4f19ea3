#include "ia/unit/UnitCreation.h"

#include "ia/Team.h"
#include "ia/data/AbstractSaveable.h"
#include "ia/modular/ModularUnitDescriptor.h"
#include "ia/modular/ModularUnitFromSave.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/modular/PlacedModule.h"
#include "ia/unit/ModularUnitDynamicParameters.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/UnitCreationParameters.h"
#include "ia/world/World.h"

namespace Qelvane::IA {
namespace {

// The activation reasons of a created unit: active, or entered without activity.
constexpr std::int32_t kCreationReasonActive = 2;
constexpr std::int32_t kCreationReasonInactive = 0;
// Creation kinds of this service.
constexpr std::int32_t kCreationKindModularUnit = 1;
constexpr std::int32_t kCreationKindCohort = 14;
constexpr std::int32_t kCreationKindSpawnedUnit = 15;

const TModuleNameToken &CreationPositionModuleName() {
  static const TModuleNameToken name("Position");
  return name;
}

void CreationReleaseHandle(TModularUnitId &handle) {
  if (TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::GetInstance()) {
    bank->ReleaseId(handle);
  } else {
    handle.Reset();
  }
}

// A handle of the kind's page; -1 without a bank.
TModularUnitId CreationAllocate(const TModularUnitDescriptor &kind) {
  TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::GetInstance();
  return bank != nullptr ? bank->AllocateId(static_cast<std::uint16_t>(kind.WorldIndex))
                         : TModularUnitId();
}

} // namespace

TModularUnitInstance *CreateUnit(TModularUnitDynamicParameters &request,
                                 TUnitCreationParameters &params, TModularUnitDescriptor &kind,
                                 TModularUnitId &handle, std::uint32_t options, bool inactive) {
  TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::GetInstance();
  TModularUnitInstance *unit =
      bank != nullptr && handle.IsValid()
          ? kind.Create(request, params, handle, (options & kUnitCreationNetworkable) != 0)
          : nullptr;
  if (unit == nullptr) {
    CreationReleaseHandle(handle);
    return nullptr;
  }
  bank->RegisterUnit(handle, unit);
  if (request.Team != nullptr) {
    unit->SetTeamNumber(request.Team->GetTeamNumber());
  }
  if ((options & kUnitCreationAddToWorld) != 0) {
    unit->AddToWorld(inactive ? kCreationReasonInactive : kCreationReasonActive);
    unit->OnCreated();
  }
  return unit;
}

TModularUnitInstance *CreateUnitWithNewHandle(TModularUnitDynamicParameters &request,
                                              TUnitCreationParameters &params,
                                              TModularUnitDescriptor &kind, std::uint32_t options) {
  TModularUnitId handle = CreationAllocate(kind);
  if (!handle.IsValid()) {
    return nullptr;
  }
  return CreateUnit(request, params, kind, handle, options, false);
}

TModularUnitId CreateUnitLike(TModularUnitId &result, void *object, TModularUnitId model,
                              TModularUnitId &registration) {
  result = TModularUnitId();
  const TModularUnitInstance *modelUnit = model.GetUnit();
  TModularUnitDescriptor *kind =
      modelUnit != nullptr ? const_cast<TModularUnitDescriptor *>(modelUnit->GetDescriptor())
                           : nullptr;
  if (kind == nullptr) {
    CreationReleaseHandle(registration);
    return result;
  }
  TModularUnitDynamicParameters request;
  const TWorld *world = TWorld::GetInstance();
  request.Team =
      world != nullptr ? world->GetCampByTeamNumber(modelUnit->GetTeamNumber()) : nullptr;
  request.ClearFlags = true;
  // A plain modular unit is made as one; a base unit through its side's spawn hook.
  request.CreationKind =
      modelUnit->GetBaseUnitFlag() != 0 ? kCreationKindSpawnedUnit : kCreationKindModularUnit;
  TUnitCreationParameters params;
  params.Set(TUnitCreationParameters::kTagPosition, TUnitCreationParameters::kAnyModule,
             TCreationFloat3{});
  params.Set(kCreationTagLikeObject, TUnitCreationParameters::kAnyModule, object);
  if (TModularUnitInstance *unit =
          CreateUnit(request, params, *kind, registration, kUnitCreationAllOptions, false)) {
    result = unit->GetId();
  }
  params.Clear();
  return result;
}

TModularUnitInstance *CreateBaseUniteFromSave(TModularUnitDescriptor &kind,
                                              std::uint32_t networkableId, const void *bytes,
                                              std::uint32_t size, TTeam *side,
                                              const Vector3 &position, const Vector3 &direction,
                                              TModularUnitInstance *source,
                                              TModularUnitId reserved) {
  TModularUnitDynamicParameters request;
  request.CreationKind = TModularUnitDynamicParameters::kKindBaseUnitFromSave;
  request.CreatorValue = networkableId;
  request.Team = side;
  request.Position[0] = position.x;
  request.Position[1] = position.y;
  request.Position[2] = position.z;
  request.Direction[0] = direction.x;
  request.Direction[1] = direction.y;
  request.Direction[2] = direction.z;
  request.ProducingObject = source != nullptr ? source->GetObjectId() : 0;
  return RestoreUnitFromRecord(&kind, request, bytes, size, reserved);
}

TModularUnitInstance *CreateCohortUnit(TTeam *side, TModularUnitDescriptor &kind,
                                       const Vector3 &position) {
  TModularUnitDynamicParameters request;
  request.CreationKind = kCreationKindCohort;
  request.Team = side;
  request.Position[0] = position.x;
  request.Position[1] = position.y;
  request.Position[2] = position.z;
  TUnitCreationParameters params;
  return CreateUnitWithNewHandle(request, params, kind, kUnitCreationAllOptions);
}

TModularUnitInstance *CreateUnitBarycentre(TModularUnitDescriptor &kind, TTeam *side,
                                           const evector<TModularUnitId> &units) {
  if (units.empty()) {
    return nullptr;
  }
  Vector3 sum{0.0f, 0.0f, 0.0f};
  for (TModularUnitId id : units) {
    const TModularUnitInstance *unit = id.GetUnit();
    const auto *placed =
        unit != nullptr
            ? dynamic_cast<const IPlacedModule *>(unit->FindModule(CreationPositionModuleName()))
            : nullptr;
    if (placed == nullptr) {
      return nullptr;
    }
    const Vector3 position = placed->GetPlacementPosition();
    sum.x += position.x;
    sum.y += position.y;
    sum.z += position.z;
  }
  const float count = static_cast<float>(units.size());
  TModularUnitDynamicParameters request;
  request.CreationKind = TModularUnitDynamicParameters::kKindBarycentre;
  request.Team = side;
  request.Position[0] = sum.x / count;
  request.Position[1] = sum.y / count;
  request.Position[2] = sum.z / count;
  TUnitCreationParameters params;
  TModularUnitId handle = CreationAllocate(kind);
  if (!handle.IsValid()) {
    return nullptr;
  }
  TModularUnitInstance *unit = kind.Create(request, params, handle, true);
  if (unit == nullptr) {
    CreationReleaseHandle(handle);
    return nullptr;
  }
  TModularUnitIdAllocatorBank::GetInstance()->RegisterUnit(handle, unit);
  if (side != nullptr) {
    unit->SetTeamNumber(side->GetTeamNumber());
  }
  unit->AddToWorld(kCreationReasonActive);
  unit->OnCreated();
  return unit;
}

void DestroyCreatedUnit(TModularUnitInstance *unit) {
  if (unit == nullptr) {
    return;
  }
  if (unit->IsInWorld()) {
    unit->RemoveFromWorld(kCreationReasonInactive);
  }
  // A unit that never died may still be held (another unit's snap, a list): no holder may keep
  // it past its deletion.
  unit->DropFromHolders();
  TModularUnitId handle = unit->GetId();
  if (TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::GetInstance()) {
    bank->UnregisterUnit(handle, unit);
  }
  unit->ReleaseModules();
  CreationReleaseHandle(handle);
  delete unit;
}

} // namespace Qelvane::IA
