// The base unit's life, hits, destruction, damage credit, bonus effects, armour and perception.
#include "ia/unit/BaseUnite.h"
#include "ia/unit/BaseUniteFlags.h"

#include "ia/GameType.h"
#include "ia/Team.h"
#include "ia/data/PackSignauxBufferisation.h"
#include "ia/gameplay/UniteDescriptor.h"

namespace Qelvane::IA {
namespace {


// Thresholds of the destruction levels, as fractions of the span between max and base life.
constexpr float kLevel1 = 0.1f;
constexpr float kLevel2 = 0.3f;
constexpr float kLevel3 = 0.7f;
constexpr float kLevel4 = 0.9f;

// Visibility level of the unit's own side and its allies.
constexpr std::int32_t kAlliedVisibility = 2;

// Bonus effect kinds and the flags that mark them.
struct TSortilege {
  std::int32_t Kind;
  std::int32_t Flag; // -1: none
};
constexpr TSortilege kSortileges[] = {{0, 84}, {1, 80}, {2, 85}, {3, 87},
                                      {4, 86}, {5, 109}, {6, -1}};
// The movement modifier the speed bonus drives.
constexpr std::int32_t kSpeedBonusModifier = 2;

// The gameplay signal of a hit whose shooter the unit's side does not see.
constexpr auto kGameplayHitByUnseenShooter = EPackSignaux_GameplayUnite::Signal3;
// The hit kind that shows the physical impact effect in the tactical game type.
constexpr std::int32_t kHitKindWithImpactEffect = 2;
// Impact point kinds reported to the combat group: indirect, direct, none.
constexpr std::int32_t kImpactIndirect = 1;
constexpr std::int32_t kImpactDirect = 2;
constexpr std::int32_t kImpactNone = 3;


} // namespace

// --- Life ---

float TBaseUnite::LifeMultiplier() const { return TBaseUniteNeighbours::Get().GetLifeMultiplier(Team); }

float TBaseUnite::GetMaxLife() const {
  if (Flags.Test(UnitFlag::kLifeFromBase)) {
    return GetBaseLife();
  }
  if (Flags.Test(UnitFlag::kBuilding) && !Flags.Test(UnitFlag::kBuilt)) {
    return TBaseUniteNeighbours::Get().GetConstructionLife(*this);
  }
  return TBaseUniteNeighbours::Get().GetLifeValue(Descriptor) * LifeMultiplier();
}

float TBaseUnite::GetBaseLife() const {
  if (Flags.Test(UnitFlag::kBuilding) && !Flags.Test(UnitFlag::kBuilt)) {
    // The construction part's life, also for units with flag 59, whose max life would ask back.
    return TBaseUniteNeighbours::Get().GetConstructionLife(*this);
  }
  if (IsKordane()) {
    return 0.5f * TBaseUniteNeighbours::Get().GetLifeValue(Descriptor) * LifeMultiplier();
  }
  return TBaseUniteNeighbours::Get().GetBaseLifeValue(Descriptor) * LifeMultiplier();
}

float TBaseUnite::GetCurrentDamage() const {
  return DamageManager != nullptr ? DamageManager->GetCurrentDamage() : 0.0f;
}

std::int32_t TBaseUnite::GetDestructionLevel() const {
  const float maxLife = GetMaxLife();
  const float span = maxLife - GetBaseLife();
  const float excess = GetCurrentDamage() - maxLife;
  if (span * kLevel1 > excess) {
    return 1;
  }
  if (excess < span * kLevel2) {
    return 2;
  }
  if (excess < span * kLevel3) {
    return 3;
  }
  if (excess < span * kLevel4) {
    return 4;
  }
  return 5;
}

void TBaseUnite::OnHit(const TUnitHit &hit, float amount, std::int32_t kind) {
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  if (hit.Shooter != nullptr && !hit.Shooter->IsVisibleForReflexe(Team)) {
    EmitGameplaySignal(GameplaySignals, kGameplayHitByUnseenShooter, this, hit.Shooter);
  }
  if (hit.Ammunition != nullptr && !hit.ImpactEffectOff &&
      (!IsKordane() || kind == kHitKindWithImpactEffect)) {
    services.Presentation("FxManager.PhysicImpactEffect", *this);
  }
  const bool decoy =
      Flags.Test(UnitFlag::kDecoy) || Flags.Test(UnitFlag::kDecoyB) || Flags.Test(UnitFlag::kDecoyC);
  if (Flags.Test(UnitFlag::kBuilding) && !Flags.Test(UnitFlag::kArtilleryB)) {
    services.Alert("BuildingHit", *this);
  } else if (!decoy) {
    services.Alert("UnderFire", *this);
  }
  services.Presentation("SubModels.Hit", *this);
  if (GroupeCombat != nullptr) {
    if (hit.Ammunition == nullptr) {
      GroupeCombat->ReportDamage(GetCurrentDamage(), kImpactNone, nullptr);
    } else if (hit.DirectHit) {
      GroupeCombat->ReportDamage(GetCurrentDamage(), kImpactDirect, &hit.DirectImpact);
    } else {
      GroupeCombat->ReportDamage(GetCurrentDamage(), kImpactIndirect, &hit.IndirectImpact);
    }
    GroupeCombat->OnHit(hit);
  }
  if (amount > 0.0f && ChooseGraphicDescriptor() != nullptr) {
    services.Presentation("Graphics.HitEffect", *this);
  }
}

bool TBaseUnite::CanAttack(const TBaseUnite &unit) const {
  return Descriptor != nullptr && Descriptor->CanShootOnDescriptor(unit.GetUniteDescriptor());
}

bool TBaseUnite::DestroyByHit(const TUnitHit &hit, TTeam *attackerTeam, float amount,
                              std::int32_t kind) {
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  const bool decoy =
      Flags.Test(UnitFlag::kDecoy) || Flags.Test(UnitFlag::kDecoyB) || Flags.Test(UnitFlag::kDecoyC);
  if (GetCurrentDamage() < GetMaxLife() &&
      (!(Flags.Test(UnitFlag::kDecoy) || Flags.Test(UnitFlag::kDecoyC)) || amount == 0.0f)) {
    return false;
  }
  OnHit(hit, amount, kind);
  if (Flags.Test(UnitFlag::kBuilding)) {
    if (Flags.Test(UnitFlag::kDecoyB) && attackerTeam != nullptr) {
      services.Alert("ComputerPlayer.DecoyBuildingHit", *this);
    }
    services.Presentation("ConstructionPart.Attacked", *this);
    if (Flags.Test(UnitFlag::kCurrency)) {
      services.Presentation("Team.CurrencyBuildingHit", *this);
    }
  }
  TTeam *local = services.GetLocalTeam();
  if (decoy) {
    if (attackerTeam != nullptr && attackerTeam == local && services.AreEnemies(local, Team)) {
      services.Alert("DecoyMarked", *this);
    }
    services.Presentation("Appearance.RevealDecoy", *this);
  } else if (!Flags.Test(UnitFlag::kBuilding)) {
    if (Team != nullptr && Team == local) {
      services.Alert("Loss", *this);
    } else if (attackerTeam != nullptr && attackerTeam == local &&
               services.AreEnemies(local, Team)) {
      services.Alert("Kill", *this);
    }
  }
  RequestKillGameplay(GetDestructionLevel());
  return true;
}

void TBaseUnite::CreditDamage(float amount, TBaseUnite *attacker) {
  if (attacker == nullptr) {
    return;
  }
  const float maxLife = GetMaxLife();
  const std::int32_t index = TBaseUniteNeighbours::Get().GetTeamIndex(Team);
  if (TBaseUniteNeighbours::Get().AreEnemies(attacker->Team, Team) && !Flags.Test(UnitFlag::kDecoy) &&
      !Flags.Test(UnitFlag::kDecoyB) && index >= 0 && index < kMaxTeams && maxLife != 0.0f) {
    attacker->DamageDealtPerCamp[index] += amount / maxLife * static_cast<float>(InfluenceValue);
  }
}

float TBaseUnite::GetDamageForCamp(const TTeam *team) const {
  const std::int32_t index = TBaseUniteNeighbours::Get().GetTeamIndex(team);
  return index >= 0 && index < kMaxTeams ? DamageDealtPerCamp[index] : 0.0f;
}

void TBaseUnite::SetDamageForCamp(const TTeam *team, float value) {
  const std::int32_t index = TBaseUniteNeighbours::Get().GetTeamIndex(team);
  if (index >= 0 && index < kMaxTeams) {
    DamageDealtPerCamp[index] = value;
  }
}

// --- Bonus effects ---

void TBaseUnite::SetSortilegeOn(std::int32_t kind, float value) {
  switch (kind) {
  case 0:
    TBaseUniteNeighbours::Get().SetDetectionMalus(*this, value, true);
    break;
  case 1:
    if (WeaponManager != nullptr) {
      WeaponManager->SetTurretBonusFactor(value);
    }
    break;
  case 2:
    SortilegeFactorA = value;
    break;
  case 3:
    if (MouvementHandler != nullptr) {
      MouvementHandler->SetSpeedModifier(0, kSpeedBonusModifier, value);
    }
    break;
  case 4:
    if (DamageManager != nullptr) {
      DamageManager->SetBonus(value);
    }
    break;
  case 5:
    SortilegeFactorB = value;
    break;
  case 6:
    SortilegeFactorC = value;
    break;
  default:
    return;
  }
  if (kSortileges[kind].Flag >= 0) {
    SetStatusFlag(static_cast<std::uint32_t>(kSortileges[kind].Flag));
  }
}

void TBaseUnite::SetSortilegeOff(std::int32_t kind, float value1, float value2) {
  switch (kind) {
  case 0:
    TBaseUniteNeighbours::Get().SetDetectionMalus(*this, value1, false);
    TBaseUniteNeighbours::Get().SetFlyingVisionMalus(*this, value2);
    break;
  case 1:
    if (WeaponManager != nullptr) {
      WeaponManager->SetTurretBonusFactor(-1.0f);
    }
    break;
  case 2:
    SortilegeFactorA = 1.0f;
    break;
  case 3:
    if (MouvementHandler != nullptr) {
      MouvementHandler->SetSpeedModifier(0, kSpeedBonusModifier, value2);
    }
    break;
  case 4:
    if (DamageManager != nullptr) {
      DamageManager->SetBonus(value1);
    }
    break;
  case 5:
    SortilegeFactorB = 1.0f;
    break;
  case 6:
    SortilegeFactorC = 1.0f;
    break;
  default:
    return;
  }
  if (kSortileges[kind].Flag >= 0) {
    ClearStatusFlag(static_cast<std::uint32_t>(kSortileges[kind].Flag));
  }
}

// --- Armour ---

void TBaseUnite::SetBlindage(std::int32_t side, std::int32_t kind) {
  if (side < 0 || side >= 5) {
    return;
  }
  if (side == 0 && IsKordane()) {
    for (std::int32_t &entry : Blindage) {
      entry = kind;
    }
    return;
  }
  Blindage[side] = kind;
}

std::int32_t TBaseUnite::GetBlindage(std::int32_t side) const {
  return side >= 0 && side < 5 ? Blindage[side] : 0;
}

// --- Perception ---

std::int32_t TBaseUnite::GetVisibilityLevel(const TTeam *team) const {
  if (team == Team || TBaseUniteNeighbours::Get().AreAllied(Team, team)) {
    return kAlliedVisibility;
  }
  const std::int32_t index = TBaseUniteNeighbours::Get().GetTeamIndex(team);
  return VisibilityManager != nullptr && index >= 0 ? VisibilityManager->GetLevel(index) : 0;
}

bool TBaseUnite::IsVisibleForReflexe(const TTeam *team) const { return IsVisibleForTeam(team); }

bool TBaseUnite::IsVisibleForTeam(const TTeam *team) const {
  if (!TBaseUniteNeighbours::Get().AreEnemies(Team, team)) {
    return true;
  }
  if (VisibilityManager == nullptr) {
    return false;
  }
  return GetVisibilityLevel(team) >= (IsKordane() ? 1 : 2);
}

bool TBaseUnite::IsRevealedToTeam(const TTeam *team) const {
  if (!TBaseUniteNeighbours::Get().AreEnemies(Team, team)) {
    return true;
  }
  const std::int32_t index = TBaseUniteNeighbours::Get().GetTeamIndex(team);
  if (VisibilityManager != nullptr && index >= 0 && VisibilityManager->GetLevel(index) > 0) {
    return true;
  }
  return Flags.Test(UnitFlag::kAlwaysRevealed);
}

bool TBaseUnite::IsStealth(const TTeam *team) const {
  return VisibilityManager != nullptr && VisibilityManager->IsStealth(team);
}

bool TBaseUnite::IsDetectableBy(const TTeam *team) const {
  return !(IsStealth(team) && GetDamageForCamp(team) == 0.0f);
}

} // namespace Qelvane::IA
