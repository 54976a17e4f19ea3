// What a playable unit's death is worth and to whom: the unit's points (its price at its level,
// a truck's money, the carried kind's price, shared by the company size) go to the side that
// killed it, or are shared among the sides that eliminated its side, and its own side books the
// loss.
#include "ia/GameType.h"
#include "ia/Team.h"
#include "ia/data/TunableConstante.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/gameplay/UniteGamePlay.h"
#include "ia/world/FeedbackTextSink.h"
#include "ia/world/World.h"

#include <cmath>
#include <string>

namespace Qelvane::IA {
namespace {

// The unit counts of a company of the kind that share its points; 1 outside the tactical game
// and for no kind.
std::int32_t ScoreDivisor(const TUniteDescriptor *descriptor) {
  if (!IsKordane() || descriptor == nullptr) {
    return 1;
  }
  if (descriptor->NbUniteInCompagnieToSpawn > 0) {
    return descriptor->NbUniteInCompagnieToSpawn;
  }
  return descriptor->NbUniteInCompagnieMax > 0 ? descriptor->NbUniteInCompagnieMax : 1;
}

// The sides of camp type 6 that are enemies of the side, in the world's order.
evector<TTeam *> ScoreEliminatingSides(const TTeam &side) {
  evector<TTeam *> sides;
  if (TWorld *world = TWorld::GetInstance()) {
    for (TTeam *other : world->GetTeamList()) {
      if (other != nullptr && other->GetTypeCamp() == TUniteGamePlay::kEliminatingCampType &&
          side.IsEnnemi(other)) {
        sides.push_back(other);
      }
    }
  }
  return sides;
}

} // namespace

TUniteGamePlay::TScoreValue TUniteGamePlay::GetScoreValue() const {
  TScoreValue value;
  const TUniteDescriptor *descriptor = GetUniteDescriptor();
  if (descriptor == nullptr) {
    return value;
  }
  const std::uint32_t level = ExperienceLevel();
  const std::int32_t base = descriptor->GetActualProductionPrice(level, nullptr);
  value.Points = base;
  value.Descriptor = descriptor;
  if (HasStatusFlag(kFlagTeamColoured)) {
    value.Descriptor = nullptr;
  } else if (HasStatusFlag(kFlagTruckDevise)) {
    value.Points = TunableStatics::QteDeviseParCamion;
  } else if (HasStatusFlag(kFlagCarrier)) {
    // A carrier whose kind carries nothing scores its own base points.
    if (const TUniteDescriptor *carried = descriptor->GetUniteTransportee()) {
      value.Points = carried->GetActualProductionPrice(level, nullptr);
      value.Descriptor = carried;
    }
  }
  const std::int32_t divisor = ScoreDivisor(value.Descriptor);
  if (divisor >= 2) {
    value.Points = std::int32_t(std::lround(float(value.Points) / float(divisor)));
  }
  return value;
}

void TUniteGamePlay::ShowScoreText(std::int32_t cause, std::int32_t points,
                                   const TTeam *attackerTeam) const {
  if (!IsKordane()) {
    return;
  }
  IFeedbackTextSink *sink = IFeedbackTextSink::Get();
  if (sink == nullptr) {
    return;
  }
  const TTeam *local = TBaseUniteNeighbours::Get().GetLocalTeam();
  std::string text;
  if (cause != std::int32_t(CauseMort::NonSpecifiee) &&
      cause != std::int32_t(CauseMort::EliminationCamp) && attackerTeam != nullptr &&
      local != nullptr && attackerTeam == local) {
    text = "+" + std::to_string(points);
  }
  sink->ShowText(text, GetPosition3D(), GetTeam());
}

void TUniteGamePlay::gestion_score_ifn(std::int32_t cause) {
  const TScoreValue value = GetScoreValue();
  if (value.Points == 0) {
    return;
  }
  for (std::uint32_t flag : kDecoyFlags) {
    if (HasStatusFlag(flag)) {
      return;
    }
  }
  if (GetUniteDescriptor() == nullptr) {
    return;
  }
  const IUnitDamageModule *damage = GetDamageManager();
  TBaseUnite *attacker = damage != nullptr ? damage->GetLastAttacker() : nullptr;
  TTeam *attackerTeam = damage != nullptr ? damage->GetLastAttackerTeam() : nullptr;
  const TUniteDescriptor *lastHit = damage != nullptr ? damage->GetLastHitKind() : nullptr;
  ShowScoreText(cause, value.Points, attackerTeam);
  TTeam *side = GetTeam();
  if (cause == std::int32_t(CauseMort::NonSpecifiee) || side == nullptr) {
    return;
  }
  const Vector3 position = GetPosition3D();
  if (cause == std::int32_t(CauseMort::EliminationCamp)) {
    const evector<TTeam *> sides = ScoreEliminatingSides(*side);
    bool oneAlliance = !sides.empty();
    for (const TTeam *other : sides) {
      oneAlliance = oneAlliance && (other == sides[0] || sides[0]->IsAllie(other));
    }
    if (oneAlliance) {
      const std::int32_t share =
          std::int32_t(std::uint32_t(value.Points) / std::uint32_t(sides.size()));
      for (TTeam *other : sides) {
        other->AddScore(share, position, kScoreTypeUnitDestruction);
        other->GetBookkeeping()->RecordKill(value.Descriptor, side, lastHit, share);
      }
    }
  } else {
    if (attackerTeam != nullptr && side->IsEnnemi(attackerTeam)) {
      attackerTeam->AddScore(value.Points, position, kScoreTypeUnitDestruction);
      attackerTeam->GetBookkeeping()->RecordKill(value.Descriptor, side, lastHit, value.Points);
    }
    TTeam *local = TBaseUniteNeighbours::Get().GetLocalTeam();
    TBaseUnite *liveAttacker = attacker != nullptr && attacker->IsAlive() ? attacker : nullptr;
    if (local != nullptr && attackerTeam == local) {
      if (liveAttacker != nullptr) {
        local->GetBookkeeping()->RecordUnitKill(liveAttacker, this);
      }
    } else if (local != nullptr && side == local) {
      side->GetBookkeeping()->RecordUnitLost(this, liveAttacker);
    }
  }
  side->GetBookkeeping()->RecordLoss(value.Descriptor, value.Points);
}

} // namespace Qelvane::IA
