// The army comparisons of the computer player: whether an attacking army destroys a target army
// (captures first, then damage against life and regeneration), and how a threat stands against
// the responders that would meet it.
#include "ia/GameType.h"
#include "ia/data/TunableConstante.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/teams/Army.h"
#include "ia/teams/ArmyDamageEstimates.h"

#include <algorithm>
#include <cmath>

namespace Qelvane::IA {
namespace {

// Flags the comparisons read of unit kinds.
constexpr std::uint32_t kArmyFlagBatiment = 4;
constexpr std::uint32_t kArmyFlagCanCaptureVillage = 14;
constexpr std::uint32_t kArmyFlagCapturable = 19;
// Flying categories that multiply an aircraft's kill share.
constexpr std::int32_t kArmyFlyingBomber = 3;
constexpr std::int32_t kArmyFlyingFighterBomber = 2;
// A bomber's kill share per aircraft, and the fighter-bomber's multiplier.
constexpr float kArmyBomberShare = 4.0f;
// Seconds of fire a damage rate counts for in a kill share.
constexpr float kArmyRateSeconds = 60.0f;
// A kill share strictly between 0 and 1 forgives this many threat units (all of them from 0.5).
constexpr float kArmyForgivenShortfall = 4.0f;
constexpr float kArmyHalfShare = 0.5f;
// Seconds over which an unlimited attacker must out-damage a target's regeneration, per unit.
constexpr float kArmySuppressionSeconds = 30.0f;

// The share of one threat unit of kind `target` that `count` responders of kind `responder` kill.
float ArmyKillShare(const TUniteDescriptor &responder, float count, const TUniteDescriptor &target) {
  float value = GetDamagePotential(responder, target, false) * count;
  if (!(value > 0.0f)) {
    const float regeneration = float(TunableStatics::RegenerationPinnedHorsCombat);
    const float rate = GetKindDamageRate(responder, target.GetArmorFamily());
    if (rate > 0.0f) {
      if (KindPassesArmedTests(responder)) {
        const float surplus = regeneration - count * rate;
        if (surplus < 0.0f) {
          value -= surplus;
        }
      } else {
        value = count * rate;
      }
      value *= kArmyRateSeconds;
    }
  }
  if (!(value > 0.0f)) {
    return 0.0f;
  }
  float share = value / target.GetMaxLife();
  if (share > 1.0f && responder.HasFlag(TUniteDescriptor::kFlagAvion) &&
      responder.HasWeaponDescriptor()) {
    if (responder.GetCategoryVolant() == kArmyFlyingBomber) {
      share = count * kArmyBomberShare;
    }
    if (share > 1.0f && responder.GetCategoryVolant() == kArmyFlyingFighterBomber) {
      share *= kArmyBomberShare;
    }
  }
  return share;
}

// Captures of CanDestroy: capturable buildings of the targets fall to the capturers, each
// capturer taking as many as it has units.
void ArmyApplyCaptures(evector<TArmy::TEntry> &attackers, evector<TArmy::TEntry> &targets,
                       bool captureAllowed) {
  if (!captureAllowed) {
    return;
  }
  for (TArmy::TEntry &target : targets) {
    if (!target.Kind->HasFlag(kArmyFlagBatiment) || !target.Kind->HasFlag(kArmyFlagCapturable)) {
      continue;
    }
    for (TArmy::TEntry &attacker : attackers) {
      if (!(target.Count > 0.0f)) {
        break;
      }
      if (attacker.Count > 0.0f && attacker.Kind->HasFlag(kArmyFlagCanCaptureVillage)) {
        const float taken = std::min(attacker.Count, target.Count);
        attacker.Count -= taken;
        target.Count -= taken;
      }
    }
  }
}

// Whether the attackers (their counts spent as they go) destroy `count` targets of the kind.
bool ArmyDestroysTarget(evector<TArmy::TEntry> &attackers, const TUniteDescriptor &target,
                        float count, float factor) {
  float life = target.GetMaxLife() * count * factor;
  if (!(life > 0.0f)) {
    return true;
  }
  float regeneration = float(TunableStatics::RegenerationPinnedHorsCombat);
  if (target.HasFlag(kArmyFlagBatiment)) {
    regeneration *= float(TunableStatics::FacteurRegenerationPinnedBatiment);
  }
  const std::int32_t family = target.GetArmorFamily();
  for (TArmy::TEntry &attacker : attackers) {
    // Spent attackers (count 0 or less) no longer fight: their count would heal the target.
    if (!(attacker.Count > 0.0f) || !KindDamagesFamily(*attacker.Kind, family)) {
      continue;
    }
    const float potential = GetDamagePotential(*attacker.Kind, target, false);
    if (potential < 0.0f) {
      if (!KindPassesArmedTests(*attacker.Kind)) {
        return true;
      }
      // Unlimited fire: it must out-damage the target's regeneration.
      const std::int32_t men = IsKordane() ? std::int32_t(attacker.Kind->GetMaxDamages()) : 0;
      for (const refptr<TTurretDescriptor> &turret :
           attacker.Kind->WeaponDescriptor->TurretDescriptorList) {
        if (turret == nullptr) {
          continue;
        }
        for (const refptr<TMountedWeaponDescriptor> &weapon : turret->MountedWeaponDescriptorList) {
          if (weapon == nullptr || weapon->Ammunition == nullptr) {
            continue;
          }
          float rate = weapon->Ammunition->GetDamageRate(family, men);
          if (weapon->Ammunition->AngleDispersion != 0.0f) {
            rate *= 0.5f;
          }
          regeneration -= rate * attacker.Count;
        }
      }
      return -life / (count * kArmySuppressionSeconds) >= regeneration;
    }
    if (potential > 0.0f) {
      const float needed = life / potential;
      if (needed > attacker.Count) {
        life -= attacker.Count * potential;
      } else {
        life = 0.0f;
      }
      attacker.Count -= needed;
      if (!(life > 0.0f)) {
        return true;
      }
    }
  }
  return false;
}

} // namespace

bool TArmy::CanDestroy(const TArmy &targets, float factor, bool captureAllowed) const {
  evector<TEntry> attackers = Entries;
  evector<TEntry> remaining = targets.Entries;
  ArmyApplyCaptures(attackers, remaining, captureAllowed);
  for (const TEntry &target : remaining) {
    if (!ArmyDestroysTarget(attackers, *target.Kind, target.Count, factor)) {
      return false;
    }
  }
  return true;
}

bool TArmy::CompareThreat(const TArmy &responders, TArmy &uncovered, TArmy &exposed) const {
  uncovered.Clear();
  exposed.Clear();
  if (IsEmpty()) {
    return false;
  }
  if (responders.IsEmpty()) {
    return true;
  }
  TArmy safe;
  bool respondersArmed = false;
  bool unarmedBuilding = false;
  for (const TEntry &responder : responders.Entries) {
    if (!responder.Kind->HasWeaponDescriptor()) {
      unarmedBuilding = unarmedBuilding || responder.Kind->HasFlag(kArmyFlagBatiment);
      continue;
    }
    respondersArmed = true;
    const std::int32_t family = responder.Kind->GetArmorFamily();
    bool reached = false;
    for (const TEntry &threat : Entries) {
      reached = reached || KindDamagesFamily(*threat.Kind, family);
    }
    (reached ? exposed : safe).Add(responder.Kind, responder.Count);
  }
  if (exposed.IsEmpty() && respondersArmed && !unarmedBuilding) {
    return false;
  }
  bool threatArmed = false;
  bool threatHitsClass0 = false;
  for (const TEntry &threat : Entries) {
    if (!threat.Kind->HasWeaponDescriptor()) {
      continue;
    }
    threatArmed = true;
    float covered = 0.0f;
    for (const TEntry &responder : safe.Entries) {
      covered += ArmyKillShare(*responder.Kind, responder.Count, *threat.Kind);
    }
    if (!(covered < threat.Count)) {
      continue;
    }
    if (respondersArmed) {
      float shortfall = threat.Count - covered;
      if (covered > 0.0f && covered < 1.0f) {
        if (covered >= kArmyHalfShare) {
          shortfall -= kArmyForgivenShortfall;
        } else {
          shortfall -= std::min(kArmyForgivenShortfall, shortfall) * covered * 2.0f;
        }
        shortfall = std::ceil(std::max(shortfall, 0.0f));
      }
      uncovered.Add(threat.Kind, shortfall);
    } else if (unarmedBuilding) {
      threatHitsClass0 = threatHitsClass0 || KindDamagesFamily(*threat.Kind, 0);
    }
  }
  if (!respondersArmed) {
    return threatArmed && (!unarmedBuilding || threatHitsClass0);
  }
  return !uncovered.IsEmpty();
}

} // namespace Qelvane::IA
