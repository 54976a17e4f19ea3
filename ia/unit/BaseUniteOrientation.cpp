// The base unit's automatic orientation: it faces the target of its most pressing turret, or,
// when no turret has one, the nearest threat around it that its side sees.
#include "ia/unit/BaseUnite.h"
#include "ia/unit/BaseUniteFlags.h"

#include "ia/GameType.h"
#include "ia/world/GeoDBWithTimer.h"
#include "ia/world/World.h"

namespace Qelvane::IA {
namespace {

// Turret scores: any target, the priority switch, an aiming turret that can shoot, a turret
// whose second switch is clear.
constexpr std::int32_t kScoreTarget = 1;
constexpr std::int32_t kScorePriority = 1000;
constexpr std::int32_t kScoreAimingAndShootable = 100;
constexpr std::int32_t kScoreSecondSwitchClear = 10;
// The radius around the unit in which threats are looked for.
constexpr float kThreatSearchRadius = 156000.0f;

float GroundDistanceSquared(const Vector3 &a, const Vector3 &b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy;
}

} // namespace

void TBaseUnite::UpdateOrientation() {
  if (!GestionOrientation || MouvementHandler == nullptr || !MouvementHandler->IsActive()) {
    return;
  }
  const Vector3 here = GetPosition3D();
  const IUnitTurret *bestTurret = nullptr;
  std::int32_t bestScore = 0;
  float bestDistance = 0.0f;
  bool reorientationAsked = false;
  const std::uint32_t turrets = WeaponManager != nullptr ? WeaponManager->GetTurretCount() : 0;
  for (std::uint32_t i = 0; i < turrets; ++i) {
    const IUnitTurret *turret = WeaponManager->GetTurret(i);
    if (turret == nullptr) {
      continue;
    }
    reorientationAsked = reorientationAsked || turret->AsksReorientation();
    const TBaseUnite *target = turret->GetTarget();
    if (target == nullptr) {
      continue;
    }
    std::int32_t score = kScoreTarget;
    score += turret->HasPriority() ? kScorePriority : 0;
    score += turret->IsAiming() && turret->CanShootTarget() ? kScoreAimingAndShootable : 0;
    score += turret->GetSecondSwitch() ? 0 : kScoreSecondSwitchClear;
    const float distance = GroundDistanceSquared(here, target->GetPosition3D());
    // Equal scores: the farther target.
    if (bestTurret == nullptr || score > bestScore ||
        (score == bestScore && distance > bestDistance)) {
      bestTurret = turret;
      bestScore = score;
      bestDistance = distance;
    }
  }
  if (bestTurret != nullptr) {
    TBaseUnite *target = bestTurret->GetTarget();
    if (target->IsInWorld()) {
      MouvementHandler->SetOrientationTarget(target, bestTurret->CanShootTarget(),
                                             bestTurret->GetSecondSwitch(), bestTurret);
    } else {
      MouvementHandler->ClearOrientationTarget();
    }
    return;
  }
  if (reorientationAsked) {
    MouvementHandler->ClearOrientationTarget();
    return;
  }
  TBaseUnite *threat = ChooseOrientationThreat();
  if (threat != nullptr && threat->IsInWorld()) {
    MouvementHandler->SetOrientationTarget(threat, false, false, nullptr);
  } else {
    MouvementHandler->ClearOrientationTarget();
  }
}

TBaseUnite *TBaseUnite::ChooseOrientationThreat() const {
  const TWorld *world = TWorld::GetInstance();
  const TGeoDBWithTimer *geo = world != nullptr ? world->GetGeoDB() : nullptr;
  if (geo == nullptr) {
    return nullptr;
  }
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  const Vector3 here = GetPosition3D();
  TUnitList found;
  geo->Find(TGeoDBWithTimer::kBothGrids, here.x, here.y, kThreatSearchRadius, found);
  const bool kordane = IsKordane();
  TBaseUnite *preferred = nullptr;
  float preferredDistance = 0.0f;
  TBaseUnite *fallback = nullptr;
  float fallbackDistance = 0.0f;
  for (TBaseUnite *unit : found) {
    if (unit == nullptr || unit == this || !unit->Flags.Test(UnitFlag::kOrientationCandidate) ||
        unit->Flags.Test(UnitFlag::kStop) || unit->Flags.Test(UnitFlag::kCorpseB) ||
        unit->Flags.Test(UnitFlag::kAlwaysRevealed) || !services.AreEnemies(unit->Team, Team) ||
        unit->IsStealth(Team)) {
      continue;
    }
    const float distance = GroundDistanceSquared(here, unit->GetPosition3D());
    const bool threatens = unit->CanAttack(*this);
    const bool seen = unit->IsVisibleForReflexe(Team);
    if (seen && (!kordane || CanAttack(*unit) || threatens)) {
      if (preferred == nullptr || distance < preferredDistance) {
        preferred = unit;
        preferredDistance = distance;
      }
    } else if (!kordane && threatens && (fallback == nullptr || distance < fallbackDistance)) {
      fallback = unit;
      fallbackDistance = distance;
    }
  }
  return preferred != nullptr ? preferred : fallback;
}

} // namespace Qelvane::IA
