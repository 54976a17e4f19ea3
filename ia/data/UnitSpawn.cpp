#include "ia/data/UnitSpawn.h"

#include "ia/GameType.h"
#include "ia/data/CompanySpawnPlacement.h"
#include "ia/data/TunableConstante.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/unit/ModularUnitDynamicParameters.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/UnitCreation.h"
#include "ia/unit/UnitCreationParameters.h"
#include "ia/world/WorldTickEnd.h"

namespace Qelvane::IA {
namespace {

Vector3 SpawnPositionOf(const TModularUnitDynamicParameters &request) {
  return Vector3{request.Position[0], request.Position[1], request.Position[2]};
}

// The request and parameters of one object of the company, standing at the position.
void SpawnPlaceAt(TModularUnitDynamicParameters &request, TUnitCreationParameters &params,
                  const Vector3 &position) {
  request.Position[0] = position.x;
  request.Position[1] = position.y;
  request.Position[2] = position.z;
  params.Set(TUnitCreationParameters::kTagPosition, TUnitCreationParameters::kAnyModule,
             TCreationFloat3{{position.x, position.y, position.z}});
}

// The places of the company's units: free hexagons when the hexagon map finds one for each,
// else the formation builder's positions; units it leaves without one stand at the centre.
evector<Vector3> SpawnUnitPlaces(const TUniteDescriptor &kind, const Vector3 &centre,
                                 std::uint32_t count) {
  ICompanySpawnPlacement *placement = GetCompanySpawnPlacement();
  const bool hexagons = TunableStatics::UseHexagons;
  evector<Vector3> places;
  if (placement != nullptr && hexagons) {
    placement->FindFreeHexagons(kind, centre, count, places);
    for (Vector3 &place : places) {
      place.z = centre.z;
    }
  }
  if (places.size() < count) {
    places.Clear();
    const std::int32_t formation =
        !hexagons ? kSpawnFormationNoHexagons
        : kind.HasFlag(kSpawnFormationThreeFlag) ? kSpawnFormationHexagonsFlagged
                                                  : kSpawnFormationHexagons;
    if (placement != nullptr) {
      placement->BuildFormation(centre, count, kind.EspaceEntreMembreCompany, formation, places);
    }
  }
  while (places.size() > count) {
    places.pop_back();
  }
  while (places.size() < count) {
    places.push_back(centre);
  }
  return places;
}

void SpawnRelease(TModularUnitIdAllocatorBank &bank, evector<TModularUnitId> &handles) {
  for (TModularUnitId &handle : handles) {
    bank.ReleaseId(handle);
  }
  handles.Clear();
}

} // namespace

bool IsStandaloneKind(const TUniteDescriptor &kind) {
  for (std::uint32_t flag : kSpawnStandaloneFlags) {
    if (kind.HasFlag(flag)) {
      return true;
    }
  }
  return false;
}

std::uint32_t GetCompanyUnitCount(const TUniteDescriptor &kind) {
  if (kind.NbUniteInCompagnieToSpawn >= 1) {
    return static_cast<std::uint32_t>(kind.NbUniteInCompagnieToSpawn);
  }
  if (kind.NbUniteInCompagnieMax >= 1) {
    return static_cast<std::uint32_t>(kind.NbUniteInCompagnieMax);
  }
  return 1;
}

TModularUnitInstance *SpawnUnitOrCompany(TModularUnitDynamicParameters &request,
                                         TUnitCreationParameters &params,
                                         TModularUnitDescriptor &kind, std::uint32_t options,
                                         bool outOfWorld) {
  if (!IsKordane()) {
    return CreateUnitWithNewHandle(request, params, kind, options);
  }
  auto *unitKind = dynamic_cast<TUniteDescriptor *>(&kind);
  if (unitKind != nullptr && !IsStandaloneKind(*unitKind) &&
      unitKind->CompanyDescriptor != nullptr) {
    return SpawnCompany(request, params, *unitKind, options, outOfWorld);
  }
  TModularUnitInstance *unit = CreateUnitWithNewHandle(request, params, kind, options);
  if (unit != nullptr && outOfWorld) {
    RemoveUnitFromWorldNow(unit->GetId(), kSpawnLeaveModeUnit);
  }
  return unit;
}

TModularUnitInstance *SpawnCompany(TModularUnitDynamicParameters &request,
                                   TUnitCreationParameters &params, TUniteDescriptor &kind,
                                   std::uint32_t options, bool outOfWorld) {
  TUniteDescriptor *companyKind = kind.CompanyDescriptor.Get();
  TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::GetInstance();
  if (companyKind == nullptr || bank == nullptr) {
    return nullptr;
  }
  Vector3 centre = SpawnPositionOf(request);
  ICompanySpawnPlacement *placement = GetCompanySpawnPlacement();
  if (placement != nullptr && TunableStatics::UseHexagons) {
    centre = placement->ChooseHexagon(kind, centre);
  }
  const std::uint32_t count = GetCompanyUnitCount(kind);
  const evector<Vector3> places = SpawnUnitPlaces(kind, centre, count);

  evector<TModularUnitId> handles;
  TModularUnitId companyHandle;
  try {
    for (std::uint32_t i = 0; i < count; ++i) {
      handles.push_back(bank->AllocateId(static_cast<std::uint16_t>(kind.WorldIndex)));
    }
    companyHandle = bank->AllocateId(static_cast<std::uint16_t>(companyKind->WorldIndex));
  } catch (...) {
    SpawnRelease(*bank, handles);
    throw;
  }

  Vector3 mean{0.0f, 0.0f, 0.0f};
  for (const Vector3 &place : places) {
    mean.x += place.x;
    mean.y += place.y;
    mean.z += place.z;
  }
  const float divisor = static_cast<float>(count);
  mean = Vector3{mean.x / divisor, mean.y / divisor, mean.z / divisor};

  TModularUnitDynamicParameters companyRequest = request;
  TUnitCreationParameters companyParams = params;
  SpawnPlaceAt(companyRequest, companyParams, mean);
  companyRequest.Handles = handles;
  TModularUnitInstance *company =
      CreateUnit(companyRequest, companyParams, *companyKind, companyHandle, options, false);
  if (company == nullptr) {
    SpawnRelease(*bank, handles);
    return nullptr;
  }

  evector<TModularUnitInstance *> units;
  for (std::uint32_t i = 0; i < count; ++i) {
    TModularUnitDynamicParameters unitRequest = request;
    TUnitCreationParameters unitParams = params;
    SpawnPlaceAt(unitRequest, unitParams, places[i]);
    if (TModularUnitInstance *unit =
            CreateUnit(unitRequest, unitParams, kind, handles[i], options, false)) {
      units.push_back(unit);
    }
  }
  if (outOfWorld) {
    for (TModularUnitInstance *unit : units) {
      RemoveUnitFromWorldNow(unit->GetId(), kSpawnLeaveModeCompany);
    }
    RemoveUnitFromWorldNow(company->GetId(), kSpawnLeaveModeCompany);
  }
  return units.empty() ? nullptr : units[0];
}

} // namespace Qelvane::IA
