// A terrain type of the battlefield (forest, town, marsh...), loaded from data. The map's zone
// mesh marks the ground with terrain codes; the simulation turns a code into a one-bit terrain
// mask and asks the terrain registry (KordaneTerrainsManager.h) for the type of that bit. The type
// then answers how much it hides units along a sight line, how it changes hit chances, damage and
// speeds, and which kinds of units it blocks. A type registers itself once its data is loaded and
// unregisters when destroyed; the data owns it.
#pragma once

#include "core/math/Color.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/QelString.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::IA {

// The terrain codes of the map's sparse database: 6, 10, ..., 58 name the fourteen terrain bits.
struct MaskSparseDB {
  enum Type : std::int32_t {};
};

// First code that names a terrain bit, the step between codes and how many bits there are.
inline constexpr std::int32_t kFirstTerrainCode = 6;
inline constexpr std::int32_t kTerrainCodeStep = 4;
inline constexpr std::int32_t kTerrainBitCount = 14;

// The one-bit mask of a terrain code: 1 << ((code - 6) / 4) for the fourteen codes, else 0.
std::uint32_t TerrainMaskOfCode(std::int32_t code);

// Unit kinds of the terrain queries: 1 infantry, 3 vehicle, 4 and 5 air; 0 and 2 other kinds.
inline constexpr std::int32_t kTerrainUnitKindCount = 6;

class TKordaneTerrain : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TKordaneTerrain, RTTI::TBaseClass)
  // The 26 data properties, in declaration order.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TKordaneTerrain() = default;
  // Unregisters the type when it is registered.
  ~TKordaneTerrain() override;

  // Registers with the values as read, then scales "Height" and the dissimulation modifiers into
  // game units and turns a "StealthBonus" of 0 into 1.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  // Concealment between an observer and a target of those kinds; t blends ground-ground (0) and
  // ground-air (1) for the pairs that involve air.
  float GetDissimulationModifier(std::int32_t observerKind, std::int32_t targetKind, float t) const;
  // Whether the terrain hides units of that kind at all.
  bool AffectsSight(std::int32_t kind) const;
  // Hit modifier against a unit of that kind standing here; 0 for kinds it does not modify.
  float GetHitModifier(std::int32_t kind) const;
  // Whether the type belongs to the layer (1 sight, 2 vehicles, 3 infantry, 4 landing; any other
  // layer holds every type).
  bool IsInLayer(std::int32_t layer) const;
  // Speed factor for a movement kind (0 infantry, 1 wheel, 2 all-terrain wheel, 3 half-track,
  // 4 track, 5 unaffected); 0 for an unknown kind.
  float GetSpeedModifier(std::int32_t movementKind) const;
  // Damage factor of an ammunition (its weapon type "Arme" and "ProjectileType") against a unit
  // of that kind standing here.
  float GetDamageModifier(std::int32_t unitKind, std::int32_t arme, std::int32_t projectileType) const;
  // The one-bit mask of "SDBMask" (0 for a code outside the fourteen).
  std::uint32_t GetMask() const { return TerrainMaskOfCode(SDBMask); }
  bool IsRegistered() const { return Registered; }

  float DissimulationModifierGroundGround = 0.0f;
  float DissimulationModifierGroundAir = 0.0f;
  float HitModifierInfantry = 0.0f;
  float HitModifierVehicle = 0.0f;
  float DamageModifierHEInfantry = 0.0f;
  float DamageModifierBulletInfantry = 0.0f;
  float DamageModifierHEVehicle = 0.0f;
  float DamageModifierAPVehicle = 0.0f;
  float SpeedModifierInfantry = 0.0f;
  float SpeedModifierWheel = 0.0f;
  float SpeedModifierAllTerrainWheel = 0.0f;
  float SpeedModifierHalfTrack = 0.0f;
  float SpeedModifierTrack = 0.0f;
  float CriticalEffectProbability = 0.0f;
  float StealthBonus = 0.0f;
  float Height = 0.0f;
  float OneMeterInGameUnits = 0.0f;
  float DissimulationSliceSizeInGameUnits = 0.0f;
  bool BloqueAtterrissage = false;
  bool BloqueVision = false;
  bool BloqueInfanterie = false;
  bool BloqueVehicule = false;
  TQelString<char> Name;
  TLocalisationToken LocalizationToken;
  ColorBGRA DebugColor{};
  MaskSparseDB::Type SDBMask{};

private:
  bool Registered = false;
};

// Weapon types ("Arme") that the damage modifiers tell apart.
namespace TerrainArme {
inline constexpr std::int32_t Balle = 0;
inline constexpr std::int32_t BalleDCA = 2;
inline constexpr std::int32_t HE = 3;
inline constexpr std::int32_t AP_1 = 5;
inline constexpr std::int32_t AP_20 = 24;
} // namespace TerrainArme

} // namespace Qelvane::IA
