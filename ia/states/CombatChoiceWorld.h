// What the automatic combat choices of a unit ask of the world. The choosers only combine answers;
// the answers themselves come from the unit's modules and kind: its movement handler, weapons,
// visibility and damage modules, its side's knowledge of enemies and the unit geo databases. The
// world hands the live implementation; tests hand a fake, so each rule of the choice can be set
// up on its own. Every query is about units by handle and changes nothing, except
// SetSupporting.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"

#include <cstdint>
#include <span>

namespace Qelvane::IA {

// The part of a unit's damage module the choices read.
struct TRecentDamage {
  // Whether the unit has a damage module at all.
  bool HasModule = false;
  // When the last damage came, in seconds of simulation time.
  float LastDamageTime = 0.0f;
  // The module's flag that tells the choices to ignore the last damage.
  bool Flag = false;
  // The two last attackers (none when unknown).
  TModularUnitId FirstAttacker;
  TModularUnitId SecondAttacker;
};

class ICombatChoiceWorld {
public:
  virtual ~ICombatChoiceWorld() = default;

  // --- Time and tuning ---
  // The simulation time, seconds.
  virtual float Now() const = 0;

  // --- The unit itself ---
  // Whether the unit carries the status (a bit of its status set).
  virtual bool HasStatus(TModularUnitId unit, std::uint32_t status) const = 0;
  virtual bool IsAlive(TModularUnitId unit) const = 0;
  virtual Vector3 GetPosition(TModularUnitId unit) const = 0;
  virtual bool HasSupplyModule(TModularUnitId unit) const = 0;
  // The automatic-combat byte: whether the unit may choose fights by itself.
  virtual bool AutomaticCombatAllowed(TModularUnitId unit) const = 0;
  virtual bool IsArmed(TModularUnitId unit) const = 0;
  // The hold flag of the unit's weapon holder.
  virtual bool HoldsFire(TModularUnitId unit) const = 0;
  // Notes that the unit goes to support an ally.
  virtual void SetSupporting(TModularUnitId unit) = 0;

  // --- Movement handler ---
  virtual bool HasMovementHandler(TModularUnitId unit) const = 0;
  // The handler says its current movement must not be interrupted.
  virtual bool MustNotBeInterrupted(TModularUnitId unit) const = 0;
  virtual bool IsMoving(TModularUnitId unit) const = 0;
  // The current request's free-direction test: the unit may turn away from its way.
  virtual bool MovesInAnyDirection(TModularUnitId unit) const = 0;
  // Where the unit's movement goes.
  virtual Vector3 GetMovementGoal(TModularUnitId unit) const = 0;

  // --- Knowledge of enemies ---
  // The enemies the unit's side knows, and the unit's threat list (appended to `out`).
  virtual void GetKnownEnemies(TModularUnitId unit, evector<TModularUnitId> &out) const = 0;
  virtual void GetThreats(TModularUnitId unit, evector<TModularUnitId> &out) const = 0;
  // The most dangerous unit of the list for defence, and for retreat; none for an empty list.
  virtual TModularUnitId MostDangerousForDefence(TModularUnitId unit,
                                                 std::span<const TModularUnitId> units,
                                                 bool flag) const = 0;
  virtual TModularUnitId MostDangerousForRetreat(TModularUnitId unit,
                                                 std::span<const TModularUnitId> units,
                                                 bool flag) const = 0;

  // --- Weapons and ranges ---
  // The unit's weapon manager can engage the target's kind.
  virtual bool CanEngage(TModularUnitId unit, TModularUnitId target) const = 0;
  // The unit's weapon manager lists the target's kind among its target kinds.
  virtual bool ListsTargetKind(TModularUnitId unit, TModularUnitId target) const = 0;
  // The target is the target of the unit's current order.
  virtual bool IsOrderTarget(TModularUnitId unit, TModularUnitId target) const = 0;
  virtual float GetMinimumRange(TModularUnitId unit, TModularUnitId target) const = 0;
  virtual float GetWeaponRange(TModularUnitId unit, TModularUnitId target) const = 0;
  virtual float GetSightRange(TModularUnitId unit, TModularUnitId target) const = 0;
  virtual float GetAttackRange(TModularUnitId unit, TModularUnitId target) const = 0;
  virtual bool CanPursue(TModularUnitId unit) const = 0;
  // The distance within which the enemy counts as in reach.
  virtual float GetReachMargin(TModularUnitId unit, TModularUnitId enemy) const = 0;
  virtual float GetThreatRange(TModularUnitId unit, TModularUnitId enemy) const = 0;
  virtual bool MayRetreatFrom(TModularUnitId unit, TModularUnitId enemy) const = 0;
  virtual bool HasLineOfSight(TModularUnitId from, TModularUnitId to) const = 0;

  // --- Attack admission ---
  // The target's kind carries the flag that excludes it from attacks.
  virtual bool IsExcludedFromAttack(TModularUnitId target) const = 0;
  // The kind test of the unit's side against the target.
  virtual bool SideKindTest(TModularUnitId unit, TModularUnitId target) const = 0;
  // The target accepts the unit's side as attacker.
  virtual bool AcceptsAttacker(TModularUnitId target, TModularUnitId unit) const = 0;

  // --- Visibility module ---
  virtual bool InRadioSilence(TModularUnitId unit) const = 0;
  // The unit keeps hidden from the side of the other unit.
  virtual bool KeepsHiddenFrom(TModularUnitId unit, TModularUnitId other) const = 0;

  // --- Damage and support ---
  virtual TRecentDamage GetRecentDamage(TModularUnitId unit) const = 0;
  // The unit has the base unit's support module and its refusal test answers false.
  virtual bool MaySupport(TModularUnitId unit) const = 0;
  // The units within the radius of the point, in the geo databases' order (appended).
  virtual void GetUnitsWithin(const Vector3 &point, float radius,
                              evector<TModularUnitId> &out) const = 0;
  virtual bool IsAllied(TModularUnitId unit, TModularUnitId other) const = 0;
  virtual bool IsEnemy(TModularUnitId unit, TModularUnitId other) const = 0;
};

} // namespace Qelvane::IA
