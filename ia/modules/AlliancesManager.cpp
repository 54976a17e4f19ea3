#include "ia/modules/AlliancesManager.h"

#include "ia/Team.h"
#include "ia/data/SaveReferences.h"
#include "ia/save/SaveStream.h"
#include "ia/world/World.h"

namespace Qelvane::IA::AlliancesManager {
namespace {

// Byte of a saved alliance entry: 1 for an empty slot, 0 for a record that follows.
constexpr std::uint8_t kAllianceSavedEmptyEntry = 1;

bool IsAllianceRelationCode(std::int32_t code) {
  return code >= kNeutral && code <= kEnemy;
}

} // namespace

// --- TAlliance ---

std::int32_t TAlliance::RelationOfFirstTowards(const TTeam *team) const {
  const TAlliancesManager *table = TAlliancesManager::GetInstance();
  if (Teams.empty() || table == nullptr || Teams[0] == nullptr || team == nullptr) {
    return kNeutral;
  }
  return table->GetRelation(Teams[0]->GetTeamNumber(), team->GetTeamNumber());
}

bool TAlliance::IsAllie(const TTeam *team) const {
  return RelationOfFirstTowards(team) == kAllied;
}
bool TAlliance::IsEnnemi(const TTeam *team) const {
  return RelationOfFirstTowards(team) == kEnemy;
}
bool TAlliance::IsNeutre(const TTeam *team) const {
  return RelationOfFirstTowards(team) == kNeutral;
}

// --- TAlliancesManager ---

TAlliancesManager::TAlliancesManager(std::int32_t teamCount)
    : TSingleton(this), TeamCount(teamCount > 0 ? teamCount : 0) {
  const auto n = std::uint32_t(TeamCount);
  Relations.Resize(n);
  for (std::uint32_t row = 0; row < n; ++row) {
    Relations[row].Resize(n, kNeutral);
    Relations[row][row] = kAllied;
  }
  RelationSums.Resize(n, 0);
  Allies.Resize(n, 0);
  Enemies.Resize(n, 0);
  Neutrals.Resize(n, TeamCount - 1);
}

TAlliancesManager::~TAlliancesManager() {
  ClearAlliances();
}

void TAlliancesManager::ClearAlliances() {
  for (TAlliance *&alliance : Alliances) {
    delete alliance;
    alliance = nullptr;
  }
}

std::int32_t TAlliancesManager::GetRelation(std::int32_t a, std::int32_t b) const {
  return InTable(a) && InTable(b) ? Relations[std::uint32_t(a)][std::uint32_t(b)] : kNeutral;
}

std::int32_t TAlliancesManager::GetNumberOfAllies(std::int32_t a) const {
  return InTable(a) ? Allies[std::uint32_t(a)] : 0;
}
std::int32_t TAlliancesManager::GetNumberOfEnemies(std::int32_t a) const {
  return InTable(a) ? Enemies[std::uint32_t(a)] : 0;
}
std::int32_t TAlliancesManager::GetNumberOfNeutrals(std::int32_t a) const {
  return InTable(a) ? Neutrals[std::uint32_t(a)] : 0;
}
std::int32_t TAlliancesManager::GetRelationSum(std::int32_t a) const {
  return InTable(a) ? RelationSums[std::uint32_t(a)] : 0;
}
bool TAlliancesManager::HasNoRelation(std::int32_t a) const {
  return GetRelationSum(a) == 0;
}

TAlliance *TAlliancesManager::GetAlliance(std::int32_t number) const {
  return number >= 0 && number < kAllianceSlots ? Alliances[number] : nullptr;
}

void TAlliancesManager::SetRelation(std::int32_t a, std::int32_t b, std::int32_t code) {
  if (!InTable(a) || !InTable(b) || !IsAllianceRelationCode(code)) {
    return;
  }
  const auto row = std::uint32_t(a);
  std::int32_t &cell = Relations[row][std::uint32_t(b)];
  const std::int32_t old = cell;
  if (old != code) {
    evector<std::int32_t> *counters[] = {&Neutrals, &Allies, &Enemies};
    --(*counters[old])[row];
    ++(*counters[code])[row];
  }
  RelationSums[row] -= old;
  cell = code;
  RelationSums[row] += code;
  if (old != code && AllianceMode != 0) {
    UpdateListeAlliances();
  }
}

void TAlliancesManager::SetRelationBidirectional(std::int32_t a, std::int32_t b,
                                                 std::int32_t code) {
  SetRelation(a, b, code);
  SetRelation(b, a, code);
}

void TAlliancesManager::CopyRelations(std::int32_t from, std::int32_t to) {
  if (from == to || !InTable(from) || !InTable(to)) {
    return;
  }
  for (std::int32_t i = 0; i < TeamCount; ++i) {
    if (i != to) {
      SetRelation(to, i, GetRelation(from, i));
    }
  }
  for (std::int32_t i = 0; i < TeamCount; ++i) {
    if (i != to) {
      SetRelation(i, to, GetRelation(i, from));
    }
  }
  Relations[std::uint32_t(to)][std::uint32_t(to)] = kAllied;
}

void TAlliancesManager::UpdateListeAlliances() {
  for (TAlliance *alliance : Alliances) {
    if (alliance != nullptr) {
      alliance->Teams.Clear();
      alliance->UndefeatedTeams = 0;
      alliance->Score = 0;
    }
  }
  LiveAllianceCount = 0;
  if (const TWorld *world = TWorld::GetInstance()) {
    for (TTeam *team : world->GetTeamList()) {
      const std::int32_t number = team->GetAllianceNum();
      if (number < 0 || number >= kAllianceSlots) {
        continue;
      }
      TAlliance *&alliance = Alliances[number];
      if (alliance == nullptr) {
        alliance = new TAlliance(number);
      }
      alliance->Teams.push_back(team);
      alliance->Score += team->GetActualScore();
      alliance->UndefeatedTeams += team->HasSurrender() ? 0 : 1;
    }
  }
  for (const TAlliance *alliance : Alliances) {
    LiveAllianceCount += alliance != nullptr && alliance->UndefeatedTeams > 0 ? 1 : 0;
  }
}

void TAlliancesManager::AddScoreToAlliance(std::int32_t allianceNumber, std::int32_t points) {
  if (TAlliance *alliance = GetAlliance(allianceNumber)) {
    alliance->Score += points;
  }
}

void TAlliancesManager::FillState(TSaveWriter &writer) const {
  writer.WriteValue<std::int32_t>(TeamCount);
  for (std::uint32_t row = 0; row < std::uint32_t(TeamCount); ++row) {
    for (std::int32_t code : Relations[row]) {
      writer.WriteValue<std::int32_t>(code);
    }
    writer.WriteValue<std::int32_t>(RelationSums[row]);
    writer.WriteValue<std::int32_t>(Allies[row]);
    writer.WriteValue<std::int32_t>(Enemies[row]);
    writer.WriteValue<std::int32_t>(Neutrals[row]);
  }
  writer.WriteValue<std::uint8_t>(AllianceMode);
  writer.WriteValue<std::int32_t>(LiveAllianceCount);
  for (const TAlliance *alliance : Alliances) {
    writer.WriteValue<std::uint8_t>(alliance == nullptr ? kAllianceSavedEmptyEntry : 0);
    if (alliance == nullptr) {
      continue;
    }
    writer.WriteValue<std::int32_t>(alliance->AllianceNumber);
    writer.WriteValue<std::int32_t>(alliance->Score);
    writer.WriteValue<std::int32_t>(alliance->UndefeatedTeams);
    writer.WriteValue<std::uint32_t>(alliance->Teams.size());
    for (const TTeam *team : alliance->Teams) {
      SaveTeamReference(writer, team);
    }
  }
}

bool TAlliancesManager::LoadState(TSaveReader &reader) {
  // Everything is read into a fresh table first, so that a refused save leaves this one whole.
  if (reader.ReadValue<std::int32_t>() != TeamCount || reader.HasFailed()) {
    return false;
  }
  const auto n = std::uint32_t(TeamCount);
  evector<evector<std::int32_t>> relations(Relations);
  evector<std::int32_t> sums(RelationSums), allies(Allies), enemies(Enemies), neutrals(Neutrals);
  for (std::uint32_t row = 0; row < n; ++row) {
    for (std::int32_t &code : relations[row]) {
      code = reader.ReadValue<std::int32_t>();
      if (!IsAllianceRelationCode(code)) {
        return false;
      }
    }
    sums[row] = reader.ReadValue<std::int32_t>();
    allies[row] = reader.ReadValue<std::int32_t>();
    enemies[row] = reader.ReadValue<std::int32_t>();
    neutrals[row] = reader.ReadValue<std::int32_t>();
  }
  const auto mode = reader.ReadValue<std::uint8_t>();
  const auto live = reader.ReadValue<std::int32_t>();
  TAlliance *loaded[kAllianceSlots] = {};
  auto discard = [&loaded] {
    for (TAlliance *alliance : loaded) {
      delete alliance;
    }
    return false;
  };
  for (TAlliance *&slot : loaded) {
    const auto empty = reader.ReadValue<std::uint8_t>();
    if (reader.HasFailed()) {
      return discard();
    }
    if (empty != 0) {
      continue;
    }
    const auto number = reader.ReadValue<std::int32_t>();
    if (number < 0 || number >= kAllianceSlots) {
      return discard();
    }
    slot = new TAlliance(number);
    slot->Score = reader.ReadValue<std::int32_t>();
    slot->UndefeatedTeams = reader.ReadValue<std::int32_t>();
    const auto count = reader.ReadValue<std::uint32_t>();
    // An alliance cannot hold more sides than the table has team numbers.
    if (reader.HasFailed() || count > n) {
      return discard();
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      slot->Teams.push_back(LoadTeamReference(reader));
    }
  }
  if (reader.HasFailed()) {
    return discard();
  }
  Relations = std::move(relations);
  RelationSums = std::move(sums);
  Allies = std::move(allies);
  Enemies = std::move(enemies);
  Neutrals = std::move(neutrals);
  AllianceMode = mode;
  LiveAllianceCount = live;
  ClearAlliances();
  for (std::int32_t i = 0; i < kAllianceSlots; ++i) {
    Alliances[i] = loaded[i];
  }
  return true;
}

} // namespace Qelvane::IA::AlliancesManager
