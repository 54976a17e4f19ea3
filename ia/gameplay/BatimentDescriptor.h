// The kind of a building: a unit kind that stands still and offers traffic its polylines
// (by-pass roads, parking, runways, factory doors), may be defended by a unit whose weapons it
// fires with, and belongs to a building menu and a kind of building (headquarters, depot,
// factories...). Its radius comes from its first by-pass road, whatever the data said.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/memory/WeakPtr.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/unit/BatimentPaths.h"

#include <cstdint>

namespace Qelvane::IA {

// The kinds of building; the data stores them as integers in this order.
struct TBatimentEnum {
  enum Type : std::int32_t {
    Nothing,
    Depot,
    UsineTruck,
    HeadQuarter,
    SuperWeapon,
    Administration,
    DalleBatimentDepot,
    MunitionSuperWeapon,
    Caserne,
    Aeroport,
    UsineChar,
    UsineAntiChar,
    UsinePrototype,
    UsineArtillerie,
    Defense,
    FakeCaserne,
    FakeAeroport,
    FakeUsineChar,
    FakeUsineAntiChar,
    FakeUsinePrototype,
    FakeUsineArtillerie,
    FakeDefense,
    FakeHeadquarter,
    Agglomeration,
    FOB,
    Count,
  };
  // The kinds' names, by value.
  static const char *const kNames[Count];
};

// The build policies that carry a meaning: buildings of these policies ask the pathfinder for
// its building policy.
struct TBuildPolicy {
  enum Type : std::int32_t {
    None = 0,
    Policy1 = 1,
    Policy2 = 2,
  };
};

class TBatimentDescriptor : public TUniteDescriptor {
  QEL_DECLARE_CLASS(TBatimentDescriptor, TUniteDescriptor)
  // "DistanceToRoad", "BuildPolicy", "Menu", "IsDepotForIA", "TypeBatiment",
  // "CanBeSpawnedInMapMulti", "UniteDefense", "BatimentPaths".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The pathfinder's policy for a building with a build policy of 1 or 2.
  static constexpr std::int32_t kPathfinderBuildingPolicy = 2;

  // The unit kind's hook; then, with a defence unit, that unit's kind is loaded and its weapon
  // manager becomes the building's; then "Radius" becomes the largest planar distance from the
  // centre to a point of the first by-pass polyline (when the by-pass list is not empty). A
  // building without "BatimentPaths" is a data error: reported, its radius kept. A
  // "TypeBatiment" outside 0 to 24 is a data error too, filed as "Nothing".
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  // "BatimentPaths".
  TBatimentPaths *GetBatimentPaths() const override { return BatimentPaths.Get(); }

  // 2 when "BuildPolicy" is 1 or 2, else 0 (script "GetPathfinderPolicy").
  std::int32_t GetPathfinderPolicy() const;
  // "TypeBatiment" is 2, 3 or one of 8 to 13 (script "IsCommandBuilding").
  bool IsCommandBuilding() const;
  // Scripts read the build policy but do not change it.
  std::int32_t GetBuildPolicy() const { return BuildPolicy; }
  std::int32_t GetTypeBatiment() const { return TypeBatiment; }
  // Sets the type; one outside 0 to 24 is a data error and becomes "Nothing" (sides index their
  // 25 lists with it).
  void SetTypeBatiment(std::int32_t type);

  float DistanceToRoad = 0.0f;
  std::int32_t BuildPolicy = TBuildPolicy::None;
  // The building menu (TBatimentTypeMenu), as the data numbers it.
  std::int32_t Menu = 0;
  bool IsDepotForIA = false;
  std::int32_t TypeBatiment = TBatimentEnum::Nothing;
  bool CanBeSpawnedInMapMulti = false;
  weakptr<TUniteDescriptor> UniteDefense;
  refptr<TBatimentPaths> BatimentPaths;
};

// The building type of a kind: its TypeBatiment for a building kind, 0 for any other kind or none.
std::int32_t GetTypeBatimentOf(const TUniteDescriptor *kind);

} // namespace Qelvane::IA
