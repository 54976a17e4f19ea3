#include "ia/states/AutomaticCombatChooser.h"

#include "ia/data/TunableConstante.h"

#include <cmath>

namespace Qelvane::IA {

namespace {

// The ground-plane direction from `from` to `to`, normalised; zero when the points coincide.
Vector2 CombatPlanarDirection(const Vector3 &from, const Vector3 &to) {
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  return length > 0.0f ? Vector2{dx / length, dy / length} : Vector2{};
}

} // namespace

float TAutomaticCombatChooser::SquaredPlanarDistance(TModularUnitId a, TModularUnitId b) const {
  const Vector3 pa = World.GetPosition(a);
  const Vector3 pb = World.GetPosition(b);
  const float dx = pb.x - pa.x;
  const float dy = pb.y - pa.y;
  return dx * dx + dy * dy;
}

bool TAutomaticCombatChooser::CanHit(TModularUnitId a, TModularUnitId b, bool withSight) const {
  if (!World.CanEngage(a, b)) {
    return false;
  }
  const float distance = SquaredPlanarDistance(a, b);
  const float minimum = World.GetMinimumRange(a, b);
  const float maximum = withSight ? World.GetSightRange(a, b) : World.GetWeaponRange(a, b);
  return minimum * minimum < distance && distance < maximum * maximum;
}

bool TAutomaticCombatChooser::IsOutranged(TModularUnitId unit, TModularUnitId enemy) const {
  return CanHit(enemy, unit, true) && !CanHit(unit, enemy, false);
}

void TAutomaticCombatChooser::FilterThreats(TModularUnitId unit,
                                            std::span<const TModularUnitId> enemies,
                                            evector<TModularUnitId> &out) const {
  out.ClearKeepingStorage();
  if (World.HasStatus(unit, Status::IgnoresThreats)) {
    return;
  }
  for (TModularUnitId enemy : enemies) {
    if (World.HasSupplyModule(enemy)) {
      continue;
    }
    const bool listed = World.ListsTargetKind(unit, enemy);
    const bool threat = World.HasStatus(enemy, Status::AlwaysAThreat) ||
                        !World.CanEngage(unit, enemy) || World.HasStatus(unit, Status::Pinned) ||
                        !listed || !World.HasStatus(enemy, Status::Spotted) ||
                        World.HasStatus(enemy, Status::Infantry);
    if (!threat || (listed && World.IsOrderTarget(unit, enemy))) {
      continue;
    }
    out.push_back(enemy);
  }
}

TAutomaticCandidate TAutomaticCombatChooser::DefenceCandidate(TModularUnitId unit) const {
  if (!World.HasMovementHandler(unit) || World.MustNotBeInterrupted(unit)) {
    return {};
  }
  evector<TModularUnitId> known;
  World.GetKnownEnemies(unit, known);
  evector<TModularUnitId> threats;
  FilterThreats(unit, known, threats);
  const TModularUnitId enemy = World.MostDangerousForDefence(unit, threats, true);
  if (!enemy.IsValid()) {
    return {};
  }
  if (IsOutranged(unit, enemy) && !World.CanPursue(unit)) {
    return {};
  }
  if (World.GetReachMargin(unit, enemy) - std::sqrt(SquaredPlanarDistance(unit, enemy)) <= 0.0f ||
      World.HoldsFire(unit) || !World.HasLineOfSight(unit, enemy) ||
      (TunableStatics::ReglesActives_TirReflexSilenceRadio && World.InRadioSilence(unit))) {
    return {};
  }
  if (World.IsMoving(unit) && !World.MovesInAnyDirection(unit)) {
    const Vector3 position = World.GetPosition(unit);
    const Vector2 travel = CombatPlanarDirection(position, World.GetMovementGoal(unit));
    const Vector2 toEnemy = CombatPlanarDirection(position, World.GetPosition(enemy));
    const bool measurable = (travel.x != 0.0f || travel.y != 0.0f) &&
                            (toEnemy.x != 0.0f || toEnemy.y != 0.0f);
    if (measurable && travel.x * toEnemy.x + travel.y * toEnemy.y <= 0.0f) {
      return {};
    }
  }
  return {kDefenseWhileMoveState, enemy};
}

TAutomaticCandidate TAutomaticCombatChooser::RetreatCandidate(TModularUnitId unit) const {
  if (!World.HasMovementHandler(unit)) {
    return {};
  }
  evector<TModularUnitId> threats;
  World.GetThreats(unit, threats);
  if (!World.HasStatus(unit, Status::Pinned)) {
    evector<TModularUnitId> engaging;
    for (TModularUnitId threat : threats) {
      if (World.CanEngage(threat, unit)) {
        engaging.push_back(threat);
      }
    }
    threats = std::move(engaging);
  }
  const TModularUnitId enemy = World.MostDangerousForRetreat(unit, threats, false);
  if (!enemy.IsValid() || !World.MayRetreatFrom(unit, enemy)) {
    return {};
  }
  const float range = World.GetThreatRange(unit, enemy);
  if (SquaredPlanarDistance(unit, enemy) < range * range) {
    return {kRetreatState, enemy};
  }
  return {};
}

TAutomaticCandidate TAutomaticCombatChooser::AttackTest(TModularUnitId unit,
                                                        TModularUnitId target) const {
  if (World.IsExcludedFromAttack(target) || World.SideKindTest(unit, target) ||
      !World.AcceptsAttacker(target, unit) ||
      std::sqrt(SquaredPlanarDistance(unit, target)) > World.GetAttackRange(unit, target) ||
      !World.HasLineOfSight(unit, target)) {
    return {};
  }
  return {kAttackState, target};
}

TAutomaticCandidate TAutomaticCombatChooser::AttackWhileMovingCandidate(TModularUnitId unit) const {
  if (!World.IsArmed(unit) || !World.HasStatus(unit, Status::HasWeapons) ||
      !World.HasStatus(unit, Status::MayEngage) || World.HasStatus(unit, Status::Pinned)) {
    return {};
  }
  evector<TModularUnitId> list;
  World.GetThreats(unit, list);
  evector<TModularUnitId> threats;
  FilterThreats(unit, list, threats);
  if (threats.empty()) {
    return {};
  }
  const TModularUnitId threat = World.MostDangerousForDefence(unit, threats, false);
  if (!threat.IsValid() || !World.CanEngage(unit, threat)) {
    return {};
  }
  return AttackTest(unit, threat);
}

TAutomaticCandidate TAutomaticCombatChooser::AutomaticCombatCandidate(TModularUnitId unit) const {
  if (!World.AutomaticCombatAllowed(unit)) {
    return {};
  }
  evector<TModularUnitId> known;
  World.GetKnownEnemies(unit, known);
  evector<TModularUnitId> threats;
  FilterThreats(unit, known, threats);
  if (threats.empty()) {
    return EscapeOrSupport(unit);
  }
  const bool mayFight = World.HasStatus(unit, Status::MayEngage) &&
                        World.HasStatus(unit, Status::HasWeapons) &&
                        !World.HasStatus(unit, Status::Pinned);
  if (!mayFight) {
    const TAutomaticCandidate retreat = RetreatCandidate(unit);
    if (retreat.HasUnit()) {
      return {kRetreatState, retreat.Unit};
    }
    const TModularUnitId threat = World.MostDangerousForDefence(unit, threats, true);
    if (threat.IsValid() && World.CanEngage(unit, threat)) {
      const TAutomaticCandidate defence = DefenceCandidate(unit);
      if (defence.HasUnit()) {
        return {kDefenseWhileMoveState, defence.Unit};
      }
    }
    return EscapeOrSupport(unit);
  }
  const TAutomaticCandidate defence = DefenceCandidate(unit);
  if (defence.HasUnit()) {
    return {kDefenseWhileMoveState, defence.Unit};
  }
  const TModularUnitId threat = World.MostDangerousForDefence(unit, threats, true);
  if (World.IsArmed(unit) && threat.IsValid()) {
    if (World.KeepsHiddenFrom(unit, threat)) {
      return {};
    }
    if (World.CanEngage(unit, threat)) {
      return AttackTest(unit, threat);
    }
    const TAutomaticCandidate retreat = RetreatCandidate(unit);
    if (retreat.HasUnit()) {
      return {kRetreatState, retreat.Unit};
    }
    return EscapeOrSupport(unit);
  }
  // Unarmed or without a threat to face: infantry and the rest alike look further, since the
  // defence candidate, which the others would take, has no unit by now.
  return EscapeOrSupport(unit);
}

TAutomaticCandidate TAutomaticCombatChooser::EscapeOrSupport(TModularUnitId unit) const {
  const TRecentDamage damage = World.GetRecentDamage(unit);
  if (damage.HasModule && World.Now() - damage.LastDamageTime < kFreshDamageSeconds &&
      !damage.Flag) {
    if (damage.FirstAttacker.IsValid() && World.IsAlive(damage.FirstAttacker)) {
      return {kEscapeEnemyState, damage.FirstAttacker};
    }
    const TModularUnitId second = damage.SecondAttacker;
    if (second.IsValid() && World.IsAlive(second) && CanHit(second, unit, true) &&
        !World.HasLineOfSight(unit, second)) {
      return {kEscapeEnemyState, second};
    }
  }

  if (!World.HasStatus(unit, Status::MayEngage) || !World.MaySupport(unit) ||
      World.HasStatus(unit, Status::Hidden) || World.HasStatus(unit, Status::Busy)) {
    return {};
  }
  evector<TModularUnitId> nearby;
  World.GetUnitsWithin(World.GetPosition(unit), TunableStatics::DistanceZoneAlerte, nearby);
  const float support = TunableStatics::DistanceMaxAParcourirPourSupportAttaqueEnnemi;
  const float now = World.Now();
  TModularUnitId best;
  float bestL = 0.0f;
  for (TModularUnitId ally : nearby) {
    if (ally == unit || !World.HasStatus(ally, Status::UnderAttack) ||
        !World.IsAllied(unit, ally)) {
      continue;
    }
    const TRecentDamage allyDamage = World.GetRecentDamage(ally);
    const TModularUnitId attacker = allyDamage.SecondAttacker;
    if (!allyDamage.HasModule || !attacker.IsValid() || !World.IsEnemy(unit, attacker) ||
        !(allyDamage.LastDamageTime +
              TunableStatics::TempsDepuisDernierDegatPourConsiderAttaqueEnnemi >
          now)) {
      continue;
    }
    const float range = World.GetWeaponRange(unit, attacker);
    if (range == 0.0f) {
      continue;
    }
    // A squared distance less a plain range, compared with a squared distance: the rule as
    // the support distance was tuned against.
    const float l = SquaredPlanarDistance(unit, attacker) - range;
    if (l < support * support && (!best.IsValid() || l < bestL)) {
      best = attacker;
      bestL = l;
    }
  }
  if (!best.IsValid()) {
    return {};
  }
  World.SetSupporting(unit);
  return {kAttackState, best};
}

} // namespace Qelvane::IA
