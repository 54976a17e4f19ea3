// How a unit decides by itself to defend, attack, flee or help an ally under fire. The idle, move
// and defence states ask the chooser for a candidate (a state to push and the unit it is about);
// the chooser combines what the world answers about the unit, its enemies and its allies, and
// changes nothing but the unit's supporting mark. All the candidates share one threat filter.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"
#include "ia/states/AutomaticCandidate.h"
#include "ia/states/CombatChoiceWorld.h"

#include <cstdint>
#include <span>

namespace Qelvane::IA {

class TAutomaticCombatChooser {
public:
  // The states the choices name.
  static constexpr std::int32_t kAttackState = 15;
  static constexpr std::int32_t kRetreatState = 27;
  static constexpr std::int32_t kEscapeEnemyState = 28;
  static constexpr std::int32_t kDefenseWhileMoveState = 29;

  // The unit statuses the choices test (bits of the base unit's status set, which gives them
  // their meaning; the names say the role they play here).
  struct Status {
    static constexpr std::uint32_t Hidden = 1;
    static constexpr std::uint32_t AlwaysAThreat = 2;
    static constexpr std::uint32_t IgnoresThreats = 17;
    static constexpr std::uint32_t MayEngage = 21;
    static constexpr std::uint32_t UnderAttack = 24;
    static constexpr std::uint32_t HasWeapons = 40;
    static constexpr std::uint32_t Infantry = 42;
    static constexpr std::uint32_t Spotted = 62;
    static constexpr std::uint32_t Pinned = 65;
    static constexpr std::uint32_t Busy = 75;
  };

  // A hit counts as fresh for this long: the unit escapes an unseen shooter within it.
  static constexpr float kFreshDamageSeconds = 2.0f;

  explicit TAutomaticCombatChooser(ICombatChoiceWorld &world) : World(world) {}

  // The enemies of the list the unit should care about, in list order (into `out`, emptied).
  void FilterThreats(TModularUnitId unit, std::span<const TModularUnitId> enemies,
                     evector<TModularUnitId> &out) const;
  // Defend against the most dangerous known enemy while moving (29), or none.
  TAutomaticCandidate DefenceCandidate(TModularUnitId unit) const;
  // The threat to retreat from (27), or none.
  TAutomaticCandidate RetreatCandidate(TModularUnitId unit) const;
  // Attack the target (15) when the unit may and can reach and see it, or none.
  TAutomaticCandidate AttackTest(TModularUnitId unit, TModularUnitId target) const;
  // Attack the most dangerous threat while moving (15), or none.
  TAutomaticCandidate AttackWhileMovingCandidate(TModularUnitId unit) const;
  // What an idle unit allowed to fight by itself does: retreat (27), defend (29), attack or
  // support an ally (15), escape a recent attacker (28), or none.
  TAutomaticCandidate AutomaticCombatCandidate(TModularUnitId unit) const;

  // Whether a reaches b: a can engage b and the planar distance lies strictly between a's
  // minimum range and its sight range (withSight) or weapon range against b.
  bool CanHit(TModularUnitId a, TModularUnitId b, bool withSight) const;
  // The enemy reaches the unit and the unit does not reach it.
  bool IsOutranged(TModularUnitId unit, TModularUnitId enemy) const;

private:
  float SquaredPlanarDistance(TModularUnitId a, TModularUnitId b) const;
  // Steps 3 and 4 of the automatic choice: escape a recent attacker, then support an ally.
  TAutomaticCandidate EscapeOrSupport(TModularUnitId unit) const;

  ICombatChoiceWorld &World;
};

} // namespace Qelvane::IA
