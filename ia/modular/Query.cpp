#include "ia/modular/Query.h"

#include "ia/Team.h"
#include "ia/modular/UnitQueryFacts.h"
#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {

namespace {
// Percent of a whole.
constexpr float kQueryPercent = 100.0f;
// Bits of the armour mask.
constexpr std::int32_t kArmourMaskBits = 32;
} // namespace

bool CompareForQuery(std::int32_t kind, std::int32_t unitValue, std::int32_t comparisonValue) {
  switch (static_cast<EQueryComparison>(kind)) {
  case EQueryComparison::Equal:
    return unitValue == comparisonValue;
  case EQueryComparison::Different:
    return unitValue != comparisonValue;
  case EQueryComparison::GreaterOrEqual:
    return unitValue >= comparisonValue;
  case EQueryComparison::LessOrEqual:
    return unitValue <= comparisonValue;
  case EQueryComparison::Greater:
    return unitValue > comparisonValue;
  case EQueryComparison::Less:
    return unitValue < comparisonValue;
  }
  return true;
}

bool TQueryUniteDescriptorEqual::KeepUnit(const TBaseUnite &unit) const {
  return unit.GetUniteDescriptor() == Descriptor;
}

bool TQueryUniteDescriptorDifferent::KeepUnit(const TBaseUnite &unit) const {
  return unit.GetUniteDescriptor() != Descriptor;
}

bool TQueryBlindageId::KeepUnit(const TBaseUnite &unit) const {
  const std::int32_t armour = TUnitQueryFacts::Get().GetArmourIdentifier(unit);
  // The remainder taken on the unsigned value keeps negative identifiers inside the mask too.
  const std::uint32_t bit = static_cast<std::uint32_t>(armour) % std::uint32_t(kArmourMaskBits);
  return (Mask & (1u << bit)) != 0;
}

bool TQueryExpLvl::KeepUnit(const TBaseUnite &unit) const {
  return CompareForQuery(Kind, TUnitQueryFacts::Get().GetExperienceLevel(unit), ComparisonValue());
}

std::int32_t TQueryOnSupply::SupplyValue(const TBaseUnite &unit) const {
  const TUnitQueryFacts &facts = TUnitQueryFacts::Get();
  if (SupplyKind >= 0 && SupplyKind < kHealthKind) {
    return facts.GetSupplyPercentage(unit, SupplyKind);
  }
  if (SupplyKind != kHealthKind) {
    return 0;
  }
  const IDamageModuleFacts *damage = facts.GetDamageModule(unit);
  if (damage == nullptr) {
    return kHealthWithoutDamageModule;
  }
  const float maximum = damage->GetMaxDamage();
  if (!(maximum > 0.0f)) {
    // No scale to measure against: nothing of the unit can be lost.
    return kHealthWithoutDamageModule;
  }
  return static_cast<std::int32_t>((1.0f - damage->GetDamage() / maximum) * kQueryPercent);
}

bool TQueryOnSupply::KeepUnit(const TBaseUnite &unit) const {
  return CompareForQuery(Kind, SupplyValue(unit), ComparisonValue());
}

bool TQueryOnDerouteStatus::KeepUnit(const TBaseUnite &unit) const {
  const IDamageModuleFacts *damage = TUnitQueryFacts::Get().GetDamageModule(unit);
  return damage == nullptr || damage->GetRoutStatus() != 0;
}

bool TQueryOnStress::KeepUnit(const TBaseUnite &unit) const {
  const IDamageModuleFacts *damage = TUnitQueryFacts::Get().GetDamageModule(unit);
  return damage == nullptr || damage->GetStress() != 0.0f;
}

bool TQueryOnIAComportementType::KeepUnit(const TBaseUnite &unit) const {
  const IStrategicAIModuleFacts *ai = TUnitQueryFacts::Get().GetStrategicAIModule(unit);
  return ai != nullptr && ai->GetBehaviourType() == Type;
}

TQueryWithTeam::TQueryWithTeam(TTeam *team) : Team(team) {}

bool TQueryTeamEqual::KeepUnit(const TBaseUnite &unit) const {
  return unit.GetTeam() == GetQueryTeam();
}

bool TQueryTeamDifferent::KeepUnit(const TBaseUnite &unit) const {
  return unit.GetTeam() != GetQueryTeam();
}

bool TQueryTeamAllie::KeepUnit(const TBaseUnite &unit) const {
  const TTeam *team = GetQueryTeam();
  return team != nullptr && unit.GetTeam() != nullptr &&
         TBaseUniteNeighbours::Get().AreAllied(team, unit.GetTeam());
}

bool TQueryTeamEnnemi::KeepUnit(const TBaseUnite &unit) const {
  const TTeam *team = GetQueryTeam();
  return team != nullptr && unit.GetTeam() != nullptr &&
         TBaseUniteNeighbours::Get().AreEnemies(team, unit.GetTeam());
}

bool TQueryAllFlags::KeepUnit(const TBaseUnite &unit) const {
  for (std::uint32_t w = 0; w < 4; ++w) {
    const std::uint32_t wanted = GetQueryFlags().GetWord(w);
    if ((unit.GetFlags().GetWord(w) & wanted) != wanted) {
      return false;
    }
  }
  return true;
}

bool TQueryAnyFlags::KeepUnit(const TBaseUnite &unit) const {
  for (std::uint32_t w = 0; w < 4; ++w) {
    if ((unit.GetFlags().GetWord(w) & GetQueryFlags().GetWord(w)) != 0) {
      return true;
    }
  }
  return false;
}

bool TQueryNot::KeepUnit(const TBaseUnite &unit) const { return !Inner->KeepUnit(unit); }

TQueryComposite::TQueryComposite(const evector<TQuery *> &queries) {
  for (TQuery *query : queries) {
    if (query != nullptr) {
      Queries.push_back(TQueryRef(query));
    }
  }
}

bool TQueryAnd::KeepUnit(const TBaseUnite &unit) const {
  for (const TQueryRef &query : GetQueries()) {
    if (!query->KeepUnit(unit)) {
      return false;
    }
  }
  return true;
}

bool TQueryOr::KeepUnit(const TBaseUnite &unit) const {
  for (const TQueryRef &query : GetQueries()) {
    if (query->KeepUnit(unit)) {
      return true;
    }
  }
  return false;
}

TQueryNot *MakeQueryNot(TQuery *inner) { return inner != nullptr ? new TQueryNot(inner) : nullptr; }

} // namespace Qelvane::IA
