// The shared answers to "how far does this unit see that one, and does it see it from here":
// scanning, automatic behaviour, orders and the computer opponent all ask them. A sight record
// holds a viewer's range against one target and how the ground and the map's obstacles may cut
// the line between them; the tests then compare distances and ask the map's terrain test. The
// units' sensor ranges come from their scanner configuration modules, their layers and heights
// from their position modules, both reached through ISightQueries (the world's controllers by
// default, fakes in tests). The functions only read simulation state, so the scanner's worker
// threads may call them with scratch runs of their own.
#pragma once

#include "core/math/QelVector.h"
#include "ia/ModularUnitId.h"
#include "ia/phases/TerrainZoneQueryEngine.h"

#include <cstdint>

namespace Qelvane::IA {

class TPositionModule;
class TScannerConfiguration;

struct TSightRecord {
  // The ground between viewer and target may cut the line of sight (the terrain test's relief).
  static constexpr std::uint8_t kGroundFlag = 1;
  // The map's obstacles reduce or block the sight (the terrain test's concealment).
  static constexpr std::uint8_t kObstacleFlag = 2;

  float Range = 0.0f;
  float AltitudeFactor = 0.0f;
  std::uint8_t Flags = 0;
};

// The position layers the sight rules single out: helicopters and aircraft.
inline constexpr std::int32_t kSightLayerHelicopter = 3;
inline constexpr std::int32_t kSightLayerAircraft = 4;

// What the sight tests read of units. Every answer may be asked from a worker thread.
class ISightQueries {
public:
  virtual ~ISightQueries() = default;
  // The installed queries; the world's controllers when none was installed.
  static ISightQueries &Get();
  // Installs (null: back to the world's); not owned.
  static void Install(ISightQueries *queries);

  // The unit's scanner configuration (active, else inactive module); null without one.
  virtual const TScannerConfiguration *GetConfiguration(TModularUnitId unit) const;
  // The unit's active position module; null without one.
  virtual const TPositionModule *GetPosition(TModularUnitId unit) const;
  // The unit has an active position module.
  virtual bool HasPosition(TModularUnitId unit) const { return GetPosition(unit) != nullptr; }
  // The unit's layer (its position module's stage); 0 without position module.
  virtual std::int32_t GetLayer(TModularUnitId unit) const;
  // The unit's altitude between its flight's base altitude (0) and top (1), unclamped; 0 for a
  // unit without flight.
  virtual float GetAltitudeRatio(TModularUnitId unit) const;
  // The target can be detected at all; the viewer kind's sight reaches up with its altitude; the
  // target kind may be seen as an air target.
  virtual bool IsDetectable(TModularUnitId target) const;
  virtual bool HasViewerAltitudeSight(TModularUnitId viewer) const;
  virtual bool HasTargetAirSight(TModularUnitId target) const;
  // The unit's eye position and aim point; the position module's place without anything finer.
  virtual Vector3 GetEyePosition(TModularUnitId unit) const;
  virtual Vector3 GetAimPoint(TModularUnitId unit) const;
  // The map's terrain sight test between the points (cached by the map), with the record's flags.
  virtual bool MapCanSee(TZoneRunList &scratch, std::int32_t viewerClass,
                         std::int32_t targetClass, const Vector3 &from, const Vector3 &to,
                         const TSightRecord &record) const;
  // The range the map's obstacles take from the record along the segment.
  virtual float MapObstruction(TZoneRunList &scratch, std::int32_t viewerClass,
                               std::int32_t targetClass, const Vector3 &from, const Vector3 &to,
                               const TSightRecord &record) const;
  // The world floor's first hit on the segment.
  virtual bool GroundRayHit(const Vector3 &from, const Vector3 &to, Vector3 &hit) const;
  // The members of the unit's company (the unit alone without company).
  virtual void GetCompanyUnits(TModularUnitId unit, evector<TModularUnitId> &units) const;
};

// 0 below 0, 4x^3 up to 0.5, 4(x - 1)^3 + 1 up to 1, then 1.
float AltitudeEasing(float x);

// The largest range of the unit's configuration for its layer, at least the minimum sight range.
float MaxSightRange(TModularUnitId unit);
// The viewer's range against the target, at least the minimum sight range.
float SightRangeAgainst(TModularUnitId viewer, TModularUnitId target);
// Range, altitude factor and flags of the viewer against the target.
TSightRecord MakeSightRecord(TModularUnitId viewer, TModularUnitId target);
// Tactical game type: within the record's planar range and, with the obstacle flag, passing the
// map's terrain test; other game types: always.
bool CanSeeAt(TZoneRunList &scratch, std::int32_t viewerClass, std::int32_t targetClass,
              const Vector3 &viewerPosition, const Vector3 &targetPosition,
              const TSightRecord &record);
// The record's range cut by the obstacles and the ground between the positions, at least the
// minimum sight range; the record's range for equal positions.
float EffectiveSightRange(TZoneRunList &scratch, std::int32_t viewerClass,
                          std::int32_t targetClass, const Vector3 &viewerPosition,
                          const Vector3 &targetPosition, const TSightRecord &record);
// The world floor's first hit on the segment from `from` to `to`.
bool GroundRayHit(const Vector3 &from, const Vector3 &to, Vector3 &hit);

// Unit forms: from the viewer's eye to the target's aim point, or at given positions.
bool UnitCanSeeUnit(TModularUnitId viewer, TModularUnitId target);
float UnitSightRangeToUnit(TModularUnitId viewer, TModularUnitId target);
bool UnitCanSeeUnitAt(TModularUnitId viewer, TModularUnitId target, const Vector3 &viewerPosition,
                      const Vector3 &targetPosition);
// Company forms (false outside the tactical game type): any member sees the unit / any member
// of the first sees any member of the second.
bool CompanyCanSeeUnit(TModularUnitId company, TModularUnitId unit);
bool CompanyCanSeeCompany(TModularUnitId first, TModularUnitId second);

} // namespace Qelvane::IA
