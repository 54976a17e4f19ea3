#include "ia/teams/TeamStats.h"

#include "ia/gameplay/UniteDescriptor.h"
#include "ia/orders/NetworkActionWorld.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/World.h"

namespace Qelvane::IA {
namespace {

// The money kinds the statistics count: the automatic currency kinds 0 to 2 and the command
// points of kind 4 (kind 3, the start money, is no gain).
constexpr std::int32_t kCommandPointsMoneyKind = 4;
constexpr std::int32_t kCountedMoneyKinds = 3;

// Counters add as 32-bit integers, wrapping rather than overflowing.
void StatsAdd(std::int32_t &counter, std::int32_t amount) {
  counter = std::int32_t(std::uint32_t(counter) + std::uint32_t(amount));
}

void StatsAddTo(TTeamStats::TDescriptorCounts &map, const TUniteDescriptor *descriptor,
                std::int32_t amount) {
  StatsAdd(map.FindOrInsert(descriptor).Item->second, amount);
}

std::int32_t StatsUnitId(const TBaseUnite *unit) {
  return unit != nullptr ? unit->GetObjectId() : 0;
}

const TUniteDescriptor *StatsDescriptor(const TBaseUnite *unit) {
  return unit != nullptr ? unit->GetUniteDescriptor() : nullptr;
}

TQelString<char16_t> StatsName(const TBaseUnite *unit) {
  return unit != nullptr ? unit->GetName() : TQelString<char16_t>();
}

} // namespace

std::int32_t TTeamStats::FactoryClassIndex(const TUniteDescriptor *descriptor) {
  if (descriptor == nullptr) {
    return -1;
  }
  switch (descriptor->GetFactory()) {
  case 0:
  case 3:
    return 0;
  case 8:
    return 1;
  case 13:
    return 2;
  case 10:
    return 3;
  case 11:
    return 4;
  case 9:
    return 5;
  case 12:
    return 6;
  default:
    return -1;
  }
}

void TTeamStats::CountAction() {
  const TWorld *world = TWorld::GetInstance();
  const std::int32_t phaseKind = world != nullptr ? world->GetCurrentGamePhaseType() : 0;
  if (phaseKind != kDeploymentPhaseKind) {
    StatsAdd(ActionCount, 1);
  }
}

void TTeamStats::AddMoneyGained(std::int32_t amount, std::int32_t kind) {
  if (kind >= 0 && kind < kCountedMoneyKinds) {
    StatsAdd(MoneyGained[kind], amount);
  } else if (kind == kCommandPointsMoneyKind) {
    StatsAdd(CommandPointsGained, amount);
  }
}

void TTeamStats::AddIncome(std::int32_t amount) {
  const TWorld *world = TWorld::GetInstance();
  const std::int32_t tick = world != nullptr ? world->GetTimeDeterministe() : 0;
  IncomeHistory.AddSample(float(tick) * TWorld::kTickSeconds, amount);
}

std::int32_t *TTeamStats::RecordProduced(const TUniteDescriptor *descriptor) {
  std::int32_t &count = ProducedDescriptors.FindOrInsert(descriptor).Item->second;
  StatsAdd(count, 1);
  StatsAdd(UnitsProduced, 1);
  return &count;
}

void TTeamStats::RecordKill(const TUniteDescriptor *victim, const TTeam *,
                            const TUniteDescriptor *killer, std::int32_t value) {
  if (killer != nullptr) {
    StatsAddTo(KillValueByKillerDescriptor, killer, value);
  }
  StatsAddTo(KilledDescriptors, victim, 1);
  StatsAdd(KillCount, 1);
  const bool flagged = victim != nullptr && victim->HasUnitKindBit(kFlaggedKillKindBit);
  StatsAdd(flagged ? KillsFlagged : KillsUnflagged, 1);
  if (const std::int32_t c = FactoryClassIndex(victim); c >= 0) {
    StatsAdd(KillValueByVictimClass[c], value);
    StatsAdd(KillValue, value);
  }
  if (const std::int32_t c = FactoryClassIndex(killer); c >= 0) {
    StatsAdd(KillValueByKillerClass[c], value);
  }
}

void TTeamStats::RecordLoss(const TUniteDescriptor *descriptor, std::int32_t value) {
  StatsAddTo(LostDescriptors, descriptor, 1);
  StatsAdd(LossCount, 1);
  if (const std::int32_t c = FactoryClassIndex(descriptor); c >= 0) {
    StatsAdd(LossValueByClass[c], value);
    StatsAdd(LossValue, value);
  }
}

void TTeamStats::RecordLossPriced(const TUniteDescriptor *descriptor, std::uint32_t level) {
  RecordLoss(descriptor, descriptor != nullptr ? descriptor->GetPriceForLevel(level, nullptr) : 0);
}

void TTeamStats::RecordCapture(const TUniteDescriptor *building, const TTeam *formerOwner,
                               const TUniteDescriptor *capturer, const TTeam *,
                               std::uint32_t level) {
  const std::int32_t price = building != nullptr ? building->GetPriceForLevel(level, nullptr) : 0;
  RecordKill(building, formerOwner, capturer, price);
  StatsAddTo(CapturedBuildings, building, 1);
  StatsAdd(CapturedValue, price);
}

void TTeamStats::RecordUnitKill(const TBaseUnite *unit, const TBaseUnite *victim) {
  evector<TKillEntry> &kills = KillsByUnit.FindOrInsert(StatsUnitId(unit)).Item->second;
  kills.push_back(TKillEntry{StatsDescriptor(unit), StatsName(unit), StatsDescriptor(victim),
                             StatsName(victim)});
}

void TTeamStats::RecordUnitLost(const TBaseUnite *unit, const TBaseUnite *killer) {
  const std::int32_t id = StatsUnitId(unit);
  LossesByUnit.FindOrInsert(id).Item->second = TLossEntry{
      id, StatsDescriptor(unit), StatsName(unit), StatsDescriptor(killer), StatsName(killer)};
}

void TTeamStats::RecordExperienceChange(const TBaseUnite *unit, std::uint8_t oldLevel,
                                        std::uint8_t newLevel) {
  const std::int32_t id = StatsUnitId(unit);
  TExperienceEntry &entry = ExperienceByUnit.FindOrInsert(id).Item->second;
  if (entry.Descriptor == nullptr) {
    entry = TExperienceEntry{id, StatsDescriptor(unit), StatsName(unit), oldLevel, newLevel};
  } else {
    entry.LastLevel = newLevel;
  }
}

void TTeamStats::RecordCommandPoints(const TBaseUnite *unit, std::int32_t points) {
  const std::int32_t id = StatsUnitId(unit);
  TCommandPointsEntry &entry = CommandPointsByUnit.FindOrInsert(id).Item->second;
  if (entry.Descriptor == nullptr) {
    entry.UnitId = id;
    entry.Descriptor = StatsDescriptor(unit);
    entry.Name = StatsName(unit);
  }
  StatsAdd(entry.Points, points);
}

bool TTeamStats::ForgetUnit(const TBaseUnite *unit) {
  return ExperienceByUnit.Erase(StatsUnitId(unit));
}

} // namespace Qelvane::IA
