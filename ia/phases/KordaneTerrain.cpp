#include "ia/phases/KordaneTerrain.h"

#include "ia/data/FieldRegistration.h"
#include "ia/phases/KordaneTerrainsManager.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

std::uint32_t TerrainMaskOfCode(std::int32_t code) {
  const std::int32_t last = kFirstTerrainCode + kTerrainCodeStep * (kTerrainBitCount - 1);
  if (code < kFirstTerrainCode || code > last || (code - kFirstTerrainCode) % kTerrainCodeStep != 0) {
    return 0;
  }
  return 1u << ((code - kFirstTerrainCode) / kTerrainCodeStep);
}

QEL_IMPLEMENT_CLASS(TKordaneTerrain, 0, &TKordaneTerrain::RegisterProperties)

void TKordaneTerrain::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TKordaneTerrain;
  RegisterFieldProperty(metaClass, "DissimulationModifierGroundGround",
                        &Self::DissimulationModifierGroundGround);
  RegisterFieldProperty(metaClass, "DissimulationModifierGroundAir",
                        &Self::DissimulationModifierGroundAir);
  RegisterFieldProperty(metaClass, "HitModifierInfantry", &Self::HitModifierInfantry);
  RegisterFieldProperty(metaClass, "HitModifierVehicle", &Self::HitModifierVehicle);
  RegisterFieldProperty(metaClass, "DamageModifierHEInfantry", &Self::DamageModifierHEInfantry);
  RegisterFieldProperty(metaClass, "DamageModifierBulletInfantry",
                        &Self::DamageModifierBulletInfantry);
  RegisterFieldProperty(metaClass, "DamageModifierHEVehicle", &Self::DamageModifierHEVehicle);
  RegisterFieldProperty(metaClass, "DamageModifierAPVehicle", &Self::DamageModifierAPVehicle);
  RegisterFieldProperty(metaClass, "SpeedModifierInfantry", &Self::SpeedModifierInfantry);
  RegisterFieldProperty(metaClass, "SpeedModifierWheel", &Self::SpeedModifierWheel);
  RegisterFieldProperty(metaClass, "SpeedModifierAllTerrainWheel",
                        &Self::SpeedModifierAllTerrainWheel);
  RegisterFieldProperty(metaClass, "SpeedModifierHalfTrack", &Self::SpeedModifierHalfTrack);
  RegisterFieldProperty(metaClass, "SpeedModifierTrack", &Self::SpeedModifierTrack);
  RegisterFieldProperty(metaClass, "CriticalEffectProbability", &Self::CriticalEffectProbability);
  RegisterFieldProperty(metaClass, "StealthBonus", &Self::StealthBonus);
  RegisterFieldProperty(metaClass, "Height", &Self::Height);
  RegisterFieldProperty(metaClass, "OneMeterInGameUnits", &Self::OneMeterInGameUnits);
  RegisterFieldProperty(metaClass, "DissimulationSliceSizeInGameUnits",
                        &Self::DissimulationSliceSizeInGameUnits);
  RegisterFieldProperty(metaClass, "BloqueAtterrissage", &Self::BloqueAtterrissage);
  RegisterFieldProperty(metaClass, "BloqueVision", &Self::BloqueVision);
  RegisterFieldProperty(metaClass, "BloqueInfanterie", &Self::BloqueInfanterie);
  RegisterFieldProperty(metaClass, "BloqueVehicule", &Self::BloqueVehicule);
  RegisterFieldProperty(metaClass, "Name", &Self::Name);
  RegisterFieldProperty(metaClass, "LocalizationToken", &Self::LocalizationToken);
  RegisterFieldProperty(metaClass, "DebugColor", &Self::DebugColor);
  RegisterFieldProperty(metaClass, "SDBMask", &Self::SDBMask);
}

TKordaneTerrain::~TKordaneTerrain() {
  if (Registered) {
    if (TKordaneTerrainsManager *registry = TKordaneTerrainsManager::GetInstance()) {
      registry->UnregisterTerrain(*this);
    }
  }
}

void TKordaneTerrain::QelLoaded(RTTI::TQelLoadedContext *context) {
  RTTI::TBaseClass::QelLoaded(context);
  // The registry's tables see this type's values as read: the scaling comes after.
  if (TKordaneTerrainsManager *registry = TKordaneTerrainsManager::GetInstance()) {
    registry->RegisterTerrain(*this);
  }
  Height = Height * OneMeterInGameUnits;
  const float perUnit = 1.0f / DissimulationSliceSizeInGameUnits;
  DissimulationModifierGroundGround = DissimulationModifierGroundGround * perUnit;
  DissimulationModifierGroundAir = DissimulationModifierGroundAir * perUnit;
  Registered = TKordaneTerrainsManager::GetInstance() != nullptr;
  if (StealthBonus == 0.0f) {
    StealthBonus = 1.0f;
  }
}

namespace {
bool IsAirKind(std::int32_t kind) { return kind == 4 || kind == 5; }
bool IsHiddenGroundKind(std::int32_t kind) { return kind == 1 || kind == 3; }
} // namespace

float TKordaneTerrain::GetDissimulationModifier(std::int32_t observerKind, std::int32_t targetKind,
                                                float t) const {
  const float blended = DissimulationModifierGroundGround +
                        (DissimulationModifierGroundAir - DissimulationModifierGroundGround) * t;
  if (IsAirKind(observerKind)) {
    return IsHiddenGroundKind(targetKind) ? blended : 0.0f;
  }
  if (IsHiddenGroundKind(targetKind)) {
    return DissimulationModifierGroundGround;
  }
  return IsAirKind(targetKind) ? blended : 0.0f;
}

bool TKordaneTerrain::AffectsSight(std::int32_t kind) const {
  if (StealthBonus > 1.0f) {
    return true;
  }
  if (IsHiddenGroundKind(kind)) {
    return DissimulationModifierGroundGround != 0.0f;
  }
  if (IsAirKind(kind)) {
    return DissimulationModifierGroundAir != 0.0f;
  }
  return false;
}

float TKordaneTerrain::GetHitModifier(std::int32_t kind) const {
  if (kind == 1) {
    return HitModifierInfantry;
  }
  if (kind == 3 || kind == 4) {
    return HitModifierVehicle;
  }
  return 0.0f;
}

bool TKordaneTerrain::IsInLayer(std::int32_t layer) const {
  switch (layer) {
  case 1:
    return DissimulationModifierGroundGround > 0.0f || DissimulationModifierGroundAir > 0.0f ||
           BloqueVision;
  case 2:
    return BloqueVehicule;
  case 3:
    return BloqueInfanterie;
  case 4:
    return BloqueAtterrissage;
  default:
    return true;
  }
}

float TKordaneTerrain::GetSpeedModifier(std::int32_t movementKind) const {
  switch (movementKind) {
  case 0:
    return SpeedModifierInfantry;
  case 1:
    return SpeedModifierWheel;
  case 2:
    return SpeedModifierAllTerrainWheel;
  case 3:
    return SpeedModifierHalfTrack;
  case 4:
    return SpeedModifierTrack;
  case 5:
    return 1.0f;
  default:
    return 0.0f;
  }
}

float TKordaneTerrain::GetDamageModifier(std::int32_t unitKind, std::int32_t arme,
                                         std::int32_t projectileType) const {
  if (unitKind == 1) {
    if (arme == TerrainArme::HE) {
      return DamageModifierHEInfantry;
    }
    if (arme >= TerrainArme::Balle && arme <= TerrainArme::BalleDCA) {
      return DamageModifierBulletInfantry;
    }
    return 1.0f;
  }
  if (unitKind == 3 || unitKind == 4) {
    if (arme == TerrainArme::HE) {
      return DamageModifierHEVehicle;
    }
    if (projectileType == 0 && arme >= TerrainArme::AP_1 && arme <= TerrainArme::AP_20) {
      return DamageModifierAPVehicle;
    }
  }
  return 1.0f;
}

} // namespace Qelvane::IA
