#include "ia/world/SightTests.h"

#include "core3d/world/World3D.h"
#include "core3d/world/WorldFloor.h"
#include "ia/GameType.h"
#include "ia/data/TunableConstante.h"
#include "ia/modules/PositionModule.h"
#include "ia/phases/LineOfSight.h"
#include "ia/phases/TerrainGround.h"
#include "ia/placement/ScannerConfiguration.h"
#include "ia/states/CompanyQueries.h"
#include "ia/world/ControllerModuleOf.h"
#include "ia/world/ControllerNamesManager.h"
#include "ia/world/World.h"
#include "ia/world/WorldController.h"
#include "ia/world/WorldUpdater.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Qelvane::IA {

namespace {

ISightQueries *InstalledSightQueries = nullptr;

TVisionParameters SightVision(const TSightRecord &record) {
  TVisionParameters vision;
  vision.Range = record.Range;
  vision.ConcealmentT = record.AltitudeFactor;
  vision.Flags = record.Flags;
  return vision;
}

float SightPlanarDistance(const Vector3 &a, const Vector3 &b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// The configuration's value capped by its limit.
float SightCapped(float value, const TScannerConfiguration *configuration) {
  return configuration != nullptr ? std::min(value, configuration->GetLimit()) : 0.0f;
}

struct TSightValues {
  float G = 0.0f, H = 0.0f, A = 0.0f, F = 0.0f, R1 = 0.0f, R2 = 0.0f, R3 = 0.0f;
};

TSightValues SightValuesOf(const TScannerConfiguration *configuration) {
  TSightValues values;
  if (configuration != nullptr) {
    values.G = SightCapped(configuration->GetVisionRange(), configuration);
    values.H = SightCapped(configuration->GetTbaVisionRange(), configuration);
    values.A = SightCapped(configuration->GetTbaDetectionRange(), configuration);
    values.F = SightCapped(configuration->GetIdentificationRange(), configuration);
    values.R1 = configuration->GetReserved(0);
    values.R2 = configuration->GetReserved(1);
    values.R3 = configuration->GetReserved(2);
  }
  return values;
}

} // namespace

// --- Queries over the world's controllers ---

ISightQueries &ISightQueries::Get() {
  static ISightQueries worldQueries;
  return InstalledSightQueries != nullptr ? *InstalledSightQueries : worldQueries;
}

void ISightQueries::Install(ISightQueries *queries) { InstalledSightQueries = queries; }

const TScannerConfiguration *ISightQueries::GetConfiguration(TModularUnitId unit) const {
  return ControllerModuleOf<TScannerConfiguration>(
      &TControllerNamesManager::GetScannerConfigurationControllerName, unit, true);
}

const TPositionModule *ISightQueries::GetPosition(TModularUnitId unit) const {
  return ControllerModuleOf<TPositionModule>(&TControllerNamesManager::GetPositionControllerName,
                                             unit, false);
}

std::int32_t ISightQueries::GetLayer(TModularUnitId unit) const {
  const TPositionModule *position = GetPosition(unit);
  return position != nullptr ? position->GetDisplayStage() : 0;
}

float ISightQueries::GetAltitudeRatio(TModularUnitId) const { return 0.0f; }

bool ISightQueries::IsDetectable(TModularUnitId target) const { return target.IsValid(); }

bool ISightQueries::HasViewerAltitudeSight(TModularUnitId viewer) const {
  return GetLayer(viewer) == kSightLayerHelicopter;
}

bool ISightQueries::HasTargetAirSight(TModularUnitId target) const {
  return GetLayer(target) >= kSightLayerHelicopter;
}

Vector3 ISightQueries::GetEyePosition(TModularUnitId unit) const {
  const TPositionModule *position = GetPosition(unit);
  return position != nullptr ? position->GetScanningPosition() : Vector3{};
}

Vector3 ISightQueries::GetAimPoint(TModularUnitId unit) const {
  const TPositionModule *position = GetPosition(unit);
  return position != nullptr ? position->GetPosition() : Vector3{};
}

bool ISightQueries::MapCanSee(TZoneRunList &scratch, std::int32_t viewerClass,
                              std::int32_t targetClass, const Vector3 &from, const Vector3 &to,
                              const TSightRecord &record) const {
  TWorld *world = TWorld::GetInstance();
  if (world == nullptr) {
    return true;
  }
  TSightContext context;
  context.Scratch = &scratch;
  return world->GetMapInfo().CanSee(context, from, to, viewerClass, targetClass,
                                    SightVision(record));
}

float ISightQueries::MapObstruction(TZoneRunList &scratch, std::int32_t viewerClass,
                                    std::int32_t targetClass, const Vector3 &from,
                                    const Vector3 &to, const TSightRecord &record) const {
  return TerrainConcealment(scratch, from, to, viewerClass, targetClass, SightVision(record),
                            &WorldTerrainGround());
}

bool ISightQueries::GroundRayHit(const Vector3 &from, const Vector3 &to, Vector3 &hit) const {
  const TWorld *world = TWorld::GetInstance();
  const TWorld3D *world3D = world != nullptr ? world->World3D() : nullptr;
  const TWorldFloor *floor = world3D != nullptr ? world3D->GetFloor() : nullptr;
  const Vector3 segment{to.x - from.x, to.y - from.y, to.z - from.z};
  const float length =
      std::sqrt(segment.x * segment.x + segment.y * segment.y + segment.z * segment.z);
  if (floor == nullptr || length <= 0.0f) {
    return false;
  }
  Vector4 point{};
  const Vector4 direction{segment.x / length, segment.y / length, segment.z / length, 0.0f};
  if (!floor->IntersectRay(Vector4{from.x, from.y, from.z, 1.0f}, direction, length, point,
                           nullptr)) {
    return false;
  }
  hit = Vector3{point.x, point.y, point.z};
  return true;
}

void ISightQueries::GetCompanyUnits(TModularUnitId unit, evector<TModularUnitId> &units) const {
  IA::GetCompanyUnits(unit, units);
}

// --- Sight ---

float AltitudeEasing(float x) {
  if (x < 0.0f) {
    return 0.0f;
  }
  if (x <= 0.5f) {
    return 4.0f * x * x * x;
  }
  if (x <= 1.0f) {
    const float y = x - 1.0f;
    return 4.0f * y * y * y + 1.0f;
  }
  return 1.0f;
}

float MaxSightRange(TModularUnitId unit) {
  const ISightQueries &queries = ISightQueries::Get();
  const TSightValues v = SightValuesOf(queries.GetConfiguration(unit));
  const float base = queries.GetLayer(unit) == kSightLayerHelicopter ? v.H - v.R3
                                                                      : v.G - (v.R2 + v.R1);
  const float range = std::max({base, v.A, v.F});
  return std::max(range, TunableStatics::DistanceMinimumVision);
}

float SightRangeAgainst(TModularUnitId viewer, TModularUnitId target) {
  const ISightQueries &queries = ISightQueries::Get();
  const TScannerConfiguration *configuration = queries.GetConfiguration(viewer);
  float s = 0.0f;
  if (configuration != nullptr && queries.IsDetectable(target)) {
    const TSightValues v = SightValuesOf(configuration);
    if (queries.HasViewerAltitudeSight(viewer)) {
      const float t = AltitudeEasing(queries.GetAltitudeRatio(viewer));
      s = v.G + t * (v.H - v.G) - v.R3;
    } else {
      s = v.G - (v.R2 + v.R1);
    }
    if (queries.HasTargetAirSight(target)) {
      const float l = std::min(v.G, v.A);
      const float m = std::max(v.G, v.A);
      const float t = AltitudeEasing(queries.GetAltitudeRatio(target));
      const float air = (l != 0.0f ? l + t * (m - l) : m) - v.R3;
      s = std::max(s, air);
    }
  }
  return std::max(s, TunableStatics::DistanceMinimumVision);
}

TSightRecord MakeSightRecord(TModularUnitId viewer, TModularUnitId target) {
  const ISightQueries &queries = ISightQueries::Get();
  TSightRecord record;
  record.Range = SightRangeAgainst(viewer, target);
  record.Flags = TSightRecord::kGroundFlag | TSightRecord::kObstacleFlag;
  if (!IsKordane() || !queries.HasPosition(viewer) || !queries.HasPosition(target)) {
    return record;
  }
  const std::int32_t a = queries.GetLayer(viewer);
  const std::int32_t b = queries.GetLayer(target);
  if (a == kSightLayerHelicopter) {
    if (b < kSightLayerHelicopter) {
      record.AltitudeFactor = AltitudeEasing(queries.GetAltitudeRatio(viewer));
    } else if (b == kSightLayerHelicopter) {
      record.AltitudeFactor = 1.0f;
    } else {
      record.AltitudeFactor = 1.0f;
      record.Flags = 0;
    }
  } else if (a == kSightLayerAircraft) {
    record.Flags = 0;
  } else if (a < kSightLayerHelicopter && b == kSightLayerHelicopter) {
    record.AltitudeFactor = AltitudeEasing(queries.GetAltitudeRatio(target));
  }
  return record;
}

bool CanSeeAt(TZoneRunList &scratch, std::int32_t viewerClass, std::int32_t targetClass,
              const Vector3 &viewerPosition, const Vector3 &targetPosition,
              const TSightRecord &record) {
  if (!IsKordane()) {
    return true;
  }
  if (SightPlanarDistance(viewerPosition, targetPosition) > record.Range) {
    return false;
  }
  if ((record.Flags & TSightRecord::kObstacleFlag) != 0) {
    return ISightQueries::Get().MapCanSee(scratch, viewerClass, targetClass, viewerPosition,
                                          targetPosition, record);
  }
  return true;
}

float EffectiveSightRange(TZoneRunList &scratch, std::int32_t viewerClass,
                          std::int32_t targetClass, const Vector3 &viewerPosition,
                          const Vector3 &targetPosition, const TSightRecord &record) {
  if (viewerPosition.x == targetPosition.x && viewerPosition.y == targetPosition.y &&
      viewerPosition.z == targetPosition.z) {
    return record.Range;
  }
  const ISightQueries &queries = ISightQueries::Get();
  float ground = FLT_MAX;
  Vector3 hit{};
  if ((record.Flags & TSightRecord::kGroundFlag) != 0 &&
      queries.GroundRayHit(viewerPosition, targetPosition, hit)) {
    const float dx = hit.x - viewerPosition.x;
    const float dy = hit.y - viewerPosition.y;
    const float dz = hit.z - viewerPosition.z;
    ground = std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  const float reduction = (record.Flags & TSightRecord::kObstacleFlag) != 0
                              ? queries.MapObstruction(scratch, viewerClass, targetClass,
                                                       viewerPosition, targetPosition, record)
                              : 0.0f;
  const float c = record.Range - reduction;
  if (c < TunableStatics::DistanceMinimumVision) {
    return TunableStatics::DistanceMinimumVision;
  }
  return std::min(c, ground);
}

bool GroundRayHit(const Vector3 &from, const Vector3 &to, Vector3 &hit) {
  return ISightQueries::Get().GroundRayHit(from, to, hit);
}

bool UnitCanSeeUnitAt(TModularUnitId viewer, TModularUnitId target, const Vector3 &viewerPosition,
                      const Vector3 &targetPosition) {
  const ISightQueries &queries = ISightQueries::Get();
  TZoneRunList scratch;
  return CanSeeAt(scratch, queries.GetLayer(viewer), queries.GetLayer(target), viewerPosition,
                  targetPosition, MakeSightRecord(viewer, target));
}

bool UnitCanSeeUnit(TModularUnitId viewer, TModularUnitId target) {
  const ISightQueries &queries = ISightQueries::Get();
  return UnitCanSeeUnitAt(viewer, target, queries.GetEyePosition(viewer),
                          queries.GetAimPoint(target));
}

float UnitSightRangeToUnit(TModularUnitId viewer, TModularUnitId target) {
  const ISightQueries &queries = ISightQueries::Get();
  TZoneRunList scratch;
  return EffectiveSightRange(scratch, queries.GetLayer(viewer), queries.GetLayer(target),
                             queries.GetEyePosition(viewer), queries.GetAimPoint(target),
                             MakeSightRecord(viewer, target));
}

bool CompanyCanSeeUnit(TModularUnitId company, TModularUnitId unit) {
  if (!IsKordane()) {
    return false;
  }
  evector<TModularUnitId> members;
  ISightQueries::Get().GetCompanyUnits(company, members);
  for (TModularUnitId member : members) {
    if (UnitCanSeeUnit(member, unit)) {
      return true;
    }
  }
  return false;
}

bool CompanyCanSeeCompany(TModularUnitId first, TModularUnitId second) {
  if (!IsKordane()) {
    return false;
  }
  evector<TModularUnitId> targets;
  ISightQueries::Get().GetCompanyUnits(second, targets);
  for (TModularUnitId target : targets) {
    if (CompanyCanSeeUnit(first, target)) {
      return true;
    }
  }
  return false;
}

} // namespace Qelvane::IA
