// The relations between the sides of a battle: for every ordered pair of team numbers whether the
// first is neutral to, allied with or an enemy of the second (relations need not be symmetric),
// per side the count of allies, enemies and neutrals, and the alliances: the sides grouped by
// their alliance number with the group's score and its sides still in play. Targeting, orders,
// money sharing, the computer player and scripts read it by team number; sides change it through
// their alliance setters. One table exists with the world, which saves it first among its
// services. Simulation thread only.
#pragma once

#include "core/memory/Singleton.h"
#include "core/runtime/Vector.h"
#include "ia/world/WorldStatePart.h"

#include <cstdint>

namespace Qelvane::IA {

class TTeam;

namespace AlliancesManager {

// The relation codes of the table.
enum ERelation : std::int32_t { kNeutral = 0, kAllied = 1, kEnemy = 2 };

// One group of sides sharing an alliance number; owned by the table.
class TAlliance {
public:
  explicit TAlliance(std::int32_t number) : AllianceNumber(number) {}

  std::int32_t GetAllianceNumber() const { return AllianceNumber; }
  const evector<TTeam *> &GetTeamList() const { return Teams; }
  std::int32_t GetNumberOfTeams() const { return std::int32_t(Teams.size()); }
  std::int32_t GetNumberOfUndefeatedTeams() const { return UndefeatedTeams; }
  // Some member side has not surrendered.
  bool IsValid() const { return UndefeatedTeams > 0; }
  std::int32_t GetActualScore() const { return Score; }
  // One member side left the fight; the count never goes below 0.
  void LowerUndefeatedTeams() {
    if (UndefeatedTeams > 0) {
      --UndefeatedTeams;
    }
  }
  // The relation of the first member towards the side; an empty alliance is neutral to all.
  bool IsAllie(const TTeam *team) const;
  bool IsEnnemi(const TTeam *team) const;
  bool IsNeutre(const TTeam *team) const;

private:
  friend class TAlliancesManager;
  std::int32_t RelationOfFirstTowards(const TTeam *team) const;

  std::int32_t AllianceNumber;
  std::int32_t Score = 0;
  evector<TTeam *> Teams;
  std::int32_t UndefeatedTeams = 0;
};

class TAlliancesManager : public Meta::TSingleton<TAlliancesManager, 0>, public IWorldStatePart {
public:
  // The world's table holds this many team numbers.
  static constexpr std::int32_t kWorldTeamCount = 32;
  // Alliance numbers run from 0 to 15.
  static constexpr std::int32_t kAllianceSlots = 16;
  // The alliance modes of the match rules: 0 "NoAlliance", 1 "AllAlliances", 2 "SomeAlliances".
  static constexpr std::uint8_t kDefaultAllianceMode = 1;

  // A table of n team numbers: every side allied with itself, neutral to the others.
  explicit TAlliancesManager(std::int32_t teamCount = kWorldTeamCount);
  ~TAlliancesManager() override;
  TAlliancesManager(const TAlliancesManager &) = delete;
  TAlliancesManager &operator=(const TAlliancesManager &) = delete;

  std::int32_t GetTeamCount() const { return TeamCount; }

  // --- Queries: row a asks about column b; numbers outside the table answer neutral ---
  std::int32_t GetRelation(std::int32_t a, std::int32_t b) const;
  bool IsAllied(std::int32_t a, std::int32_t b) const { return GetRelation(a, b) == kAllied; }
  bool IsEnemy(std::int32_t a, std::int32_t b) const { return GetRelation(a, b) == kEnemy; }
  bool IsNeutral(std::int32_t a, std::int32_t b) const { return GetRelation(a, b) == kNeutral; }
  // Counts of row a's other teams by code; 0 outside the table.
  std::int32_t GetNumberOfAllies(std::int32_t a) const;
  std::int32_t GetNumberOfEnemies(std::int32_t a) const;
  std::int32_t GetNumberOfNeutrals(std::int32_t a) const;
  // Row a's codes sum to 0: neutral to every other team.
  bool HasNoRelation(std::int32_t a) const;
  std::int32_t GetRelationSum(std::int32_t a) const;
  // The alliance record of the number; null outside 0..15 or before its first member.
  TAlliance *GetAlliance(std::int32_t number) const;
  TAlliance *const *GetAllianceTable() const { return Alliances; }
  std::int32_t GetLiveAllianceCount() const { return LiveAllianceCount; }
  std::uint8_t GetAllianceMode() const { return AllianceMode; }
  void SetAllianceMode(std::uint8_t mode) { AllianceMode = mode; }
  // A copy of the rows.
  evector<evector<std::int32_t>> GetRelationTable() const { return Relations; }

  // --- Changes: counters and sums stay exact; numbers outside the table are ignored ---
  void SetRelation(std::int32_t a, std::int32_t b, std::int32_t code);
  void SetAllie(std::int32_t a, std::int32_t b) { SetRelation(a, b, kAllied); }
  void SetEnnemi(std::int32_t a, std::int32_t b) { SetRelation(a, b, kEnemy); }
  void SetNeutre(std::int32_t a, std::int32_t b) { SetRelation(a, b, kNeutral); }
  // a -> b first, then b -> a.
  void SetRelationBidirectional(std::int32_t a, std::int32_t b, std::int32_t code);
  void SetAllieBidirectionnel(std::int32_t a, std::int32_t b) {
    SetRelationBidirectional(a, b, kAllied);
  }
  void SetEnnemiBidirectionnel(std::int32_t a, std::int32_t b) {
    SetRelationBidirectional(a, b, kEnemy);
  }
  void SetNeutreBidirectionnel(std::int32_t a, std::int32_t b) {
    SetRelationBidirectional(a, b, kNeutral);
  }
  // Team `to` takes over team `from`'s relations towards and from every other team, and stays
  // allied with itself; nothing when they are the same.
  void CopyRelations(std::int32_t from, std::int32_t to);
  // Regroups the world's sides by alliance number, scores and undefeated counts from the sides.
  void UpdateListeAlliances();
  // A score change that the rules accepted for a side of the alliance number.
  void AddScoreToAlliance(std::int32_t allianceNumber, std::int32_t points);

  // The save format: n, the rows with their counters, the mode, the live count, the 16 entries.
  void FillState(TSaveWriter &writer) const override;
  // Refuses (false) a count other than the table's, an alliance number outside 0..15, more
  // member sides than the table has teams, and bytes that end early.
  bool LoadState(TSaveReader &reader) override;

private:
  bool InTable(std::int32_t team) const { return team >= 0 && team < TeamCount; }
  void ClearAlliances();

  std::int32_t TeamCount;
  std::uint8_t AllianceMode = kDefaultAllianceMode;
  evector<evector<std::int32_t>> Relations;
  evector<std::int32_t> RelationSums;
  evector<std::int32_t> Allies;
  evector<std::int32_t> Enemies;
  evector<std::int32_t> Neutrals;
  TAlliance *Alliances[kAllianceSlots] = {};
  std::int32_t LiveAllianceCount = 0;
};

} // namespace AlliancesManager
} // namespace Qelvane::IA
