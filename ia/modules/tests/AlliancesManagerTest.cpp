#include "ia/modules/AlliancesManager.h"
#include "core/files/MemoryStream.h"
#include "ia/Team.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"
#include "ia/world/World.h"
#include "ia/world/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace Qelvane::IA {
namespace {

using AlliancesManager::TAlliance;
using AlliancesManager::TAlliancesManager;
using AllianceBytes = std::vector<std::uint8_t>;

AllianceBytes AllianceSaveBytes(const TAlliancesManager &table) {
  TMemoryStream stream;
  {
    TStreamSaveWriter writer(stream);
    table.FillState(writer);
  }
  const auto *data = static_cast<const std::uint8_t *>(stream.GetData());
  return AllianceBytes(data, data + stream.GetSize());
}

bool AllianceLoadBytes(TAlliancesManager &table, const AllianceBytes &bytes) {
  TMemoryStream stream;
  stream.Write(bytes.data(), std::uint32_t(bytes.size()));
  stream.SetPosition(0);
  TStreamSaveReader reader(stream);
  return table.LoadState(reader) && !reader.HasFailed();
}

std::int32_t AllianceWord(const AllianceBytes &bytes, std::size_t offset) {
  std::int32_t value;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

// The world makes its table; sides are made after the world and leave before it.
struct AllianceWorld {
  WorldTest::WorldScope Scope;
  TTeam Sides[3] = {TTeam(0, 0), TTeam(1, 0), TTeam(2, 2)};
  AllianceWorld() {
    for (TTeam &side : Sides) {
      Scope.World->AddCamp(&side);
    }
  }
  ~AllianceWorld() { Scope.World.reset(); }
  TAlliancesManager &Table() { return *TAlliancesManager::GetInstance(); }
};

TEST(AlliancesManager, AFreshTableIsSelfAlliedAndNeutralOtherwise) {
  TAlliancesManager table;
  EXPECT_EQ(TAlliancesManager::GetInstance(), &table);
  for (std::int32_t team : {0, 5, 31}) {
    EXPECT_TRUE(table.IsAllied(team, team));
    EXPECT_TRUE(table.IsNeutral(team, (team + 1) % 32));
    EXPECT_EQ(table.GetNumberOfAllies(team), 0);
    EXPECT_EQ(table.GetNumberOfEnemies(team), 0);
    EXPECT_EQ(table.GetNumberOfNeutrals(team), 31);
    EXPECT_TRUE(table.HasNoRelation(team));
  }
  EXPECT_EQ(table.GetAlliance(0), nullptr);
  EXPECT_EQ(table.GetLiveAllianceCount(), 0);
}

TEST(AlliancesManager, OneWayThenBothWaysKeepTheCountersAndSumsExact) {
  TAlliancesManager table;
  table.SetAllie(1, 2);
  EXPECT_TRUE(table.IsAllied(1, 2));
  EXPECT_TRUE(table.IsNeutral(2, 1));
  EXPECT_EQ(table.GetNumberOfAllies(1), 1);
  EXPECT_EQ(table.GetNumberOfNeutrals(1), 30);
  table.SetEnnemiBidirectionnel(1, 2);
  EXPECT_EQ(table.GetNumberOfAllies(1), 0);
  EXPECT_EQ(table.GetNumberOfEnemies(1), 1);
  EXPECT_EQ(table.GetNumberOfEnemies(2), 1);
  EXPECT_EQ(table.GetNumberOfNeutrals(2), 30);
  EXPECT_EQ(table.GetRelationSum(1), 2);
  EXPECT_EQ(table.GetRelationSum(2), 2);
  EXPECT_FALSE(table.HasNoRelation(1));
}

TEST(AlliancesManager, TeamNumbersOutsideTheTableAnswerNeutralAndChangeNothing) {
  TAlliancesManager table;
  const AllianceBytes before = AllianceSaveBytes(table);
  for (std::int32_t outside : {-1, 32, -2147483647 - 1}) {
    EXPECT_TRUE(table.IsNeutral(outside, 1));
    EXPECT_TRUE(table.IsNeutral(1, outside));
    EXPECT_FALSE(table.IsAllied(outside, outside));
    EXPECT_EQ(table.GetNumberOfNeutrals(outside), 0);
    table.SetEnnemiBidirectionnel(outside, 1);
    table.SetAllie(1, outside);
    table.CopyRelations(outside, 1);
  }
  table.SetRelation(1, 2, 3); // not a relation code
  EXPECT_EQ(AllianceSaveBytes(table), before);
}

TEST(AlliancesManager, CopyRelationsTakesOverBothDirectionsAndKeepsSelfAlliance) {
  TAlliancesManager table;
  table.SetEnnemi(3, 7);
  table.SetAllie(8, 3);
  table.SetEnnemi(5, 9);
  table.CopyRelations(3, 5);
  EXPECT_TRUE(table.IsEnemy(5, 7));
  EXPECT_TRUE(table.IsAllied(8, 5));
  EXPECT_TRUE(table.IsNeutral(5, 9)) << "team 3 is neutral to 9";
  EXPECT_TRUE(table.IsAllied(5, 3));
  EXPECT_TRUE(table.IsAllied(3, 5));
  EXPECT_TRUE(table.IsAllied(5, 5));
  EXPECT_EQ(table.GetNumberOfAllies(5), 1);
  EXPECT_EQ(table.GetNumberOfEnemies(5), 1);
  EXPECT_EQ(table.GetNumberOfNeutrals(5), 29);
}

TEST(AlliancesManager, TheWorldMakesItsTableAndTheRebuildGroupsItsSides) {
  AllianceWorld world;
  TAlliancesManager &table = world.Table();
  world.Sides[0].SetActualScore(10);
  world.Sides[1].SetActualScore(5);
  world.Sides[1].SetState(TTeam::kStateSurrender);
  table.UpdateListeAlliances();
  TAlliance *first = table.GetAlliance(0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(table.GetAlliance(2), nullptr);
  EXPECT_EQ(table.GetAlliance(1), nullptr);
  EXPECT_EQ(first->GetNumberOfTeams(), 2);
  EXPECT_EQ(first->GetNumberOfUndefeatedTeams(), 1);
  EXPECT_EQ(first->GetActualScore(), 15);
  EXPECT_EQ(table.GetLiveAllianceCount(), 2);
  EXPECT_EQ(world.Sides[2].Alliance(), table.GetAlliance(2));
  table.AddScoreToAlliance(0, 7);
  EXPECT_EQ(first->GetActualScore(), 22);
  // A side without alliance, and one past the table's sixteen numbers, join none.
  world.Sides[2].SetAllianceNum(-1);
  world.Sides[1].SetAllianceNum(16);
  table.UpdateListeAlliances();
  EXPECT_EQ(first->GetNumberOfTeams(), 1);
  EXPECT_EQ(table.GetAlliance(2)->GetNumberOfTeams(), 0);
  EXPECT_EQ(table.GetLiveAllianceCount(), 1);
}

TEST(AlliancesManager, AChangeOfKindRebuildsTheListOnlyWithTheModeOn) {
  AllianceWorld world;
  TAlliancesManager &table = world.Table();
  table.SetAllie(0, 1);
  ASSERT_NE(table.GetAlliance(0), nullptr) << "mode 1 at creation rebuilds";
  world.Sides[2].SetAllianceNum(4);
  table.SetAllie(0, 1); // same code: no rebuild
  EXPECT_EQ(table.GetAlliance(4), nullptr);
  table.SetAllianceMode(0);
  table.SetEnnemi(0, 1);
  EXPECT_EQ(table.GetAlliance(4), nullptr);
  table.SetAllianceMode(2);
  table.SetNeutre(0, 1);
  EXPECT_NE(table.GetAlliance(4), nullptr);
}

TEST(AlliancesManager, SidesReadAndWriteTheTableByTheirNumbers) {
  AllianceWorld world;
  TTeam &a = world.Sides[0];
  TTeam &b = world.Sides[1];
  a.SetAllie(&b);
  EXPECT_TRUE(a.IsAllie(&b));
  EXPECT_TRUE(b.IsNeutre(&a));
  b.SetEnnemiBidirectionnel(&a);
  EXPECT_TRUE(a.IsEnnemi(&b));
  EXPECT_TRUE(b.IsEnnemi(0));
  EXPECT_EQ(a.GetNumberOfEnemies(), 1);
  EXPECT_EQ(a.GetNumberOfNeutrals(), 30);
  EXPECT_TRUE(a.IsNeutre(nullptr));
  TTeam &c = world.Sides[2];
  c.SetSharingMoney(false);
  a.JoinOtherTeamAlliance(&c);
  EXPECT_EQ(a.GetAllianceNum(), 2);
  EXPECT_FALSE(a.IsSharingMoney());
  EXPECT_TRUE(a.IsAllie(&c));
  EXPECT_TRUE(c.IsAllie(&a));
  EXPECT_TRUE(a.IsNeutre(&b)) << "c's relation to b replaced a's";
}

TEST(AlliancesManager, AFreshSaveHoldsTheLayoutsBytes) {
  TAlliancesManager table;
  const AllianceBytes bytes = AllianceSaveBytes(table);
  ASSERT_EQ(bytes.size(), 4633u);
  EXPECT_EQ(AllianceWord(bytes, 0), 32);
  EXPECT_EQ(AllianceWord(bytes, 4), 1) << "row 0 is allied with itself";
  EXPECT_EQ(AllianceWord(bytes, 4 + 32 * 4 + 12), 31) << "row 0's neutrals";
  EXPECT_EQ(bytes[4 + 32 * 36 * 4], 1) << "the alliance mode";
  EXPECT_EQ(AllianceWord(bytes, 4 + 32 * 36 * 4 + 1), 0) << "the live alliance count";
  for (std::size_t i = 4633 - 16; i < 4633; ++i) {
    EXPECT_EQ(bytes[i], 1) << "empty entry " << i;
  }
}

TEST(AlliancesManager, SaveAndLoadRestoreRelationsAndAlliances) {
  AllianceWorld world;
  TAlliancesManager &table = world.Table();
  table.SetEnnemiBidirectionnel(0, 2);
  table.SetAllie(0, 1);
  world.Sides[2].SetActualScore(4);
  table.UpdateListeAlliances();
  const AllianceBytes saved = AllianceSaveBytes(table);

  table.SetNeutreBidirectionnel(0, 2);
  world.Sides[2].SetAllianceNum(5);
  table.UpdateListeAlliances();
  ASSERT_TRUE(AllianceLoadBytes(table, saved));
  EXPECT_TRUE(table.IsEnemy(2, 0));
  EXPECT_EQ(table.GetNumberOfEnemies(0), 1);
  ASSERT_NE(table.GetAlliance(2), nullptr);
  EXPECT_EQ(table.GetAlliance(5), nullptr);
  ASSERT_EQ(table.GetAlliance(2)->GetNumberOfTeams(), 1);
  EXPECT_EQ(table.GetAlliance(2)->GetTeamList()[0], &world.Sides[2]);
  EXPECT_EQ(table.GetAlliance(2)->GetActualScore(), 4);
  EXPECT_EQ(AllianceSaveBytes(table), saved);
}

TEST(AlliancesManagerRobustness, DamagedTablesAreRefusedAndLeaveTheTableWhole) {
  AllianceWorld world;
  TAlliancesManager &table = world.Table();
  table.SetEnnemi(1, 2);
  table.UpdateListeAlliances();
  const AllianceBytes saved = AllianceSaveBytes(table);
  const std::size_t entries = 4 + 32 * 36 * 4 + 1 + 4;
  struct Damage {
    std::size_t Offset;
    std::int32_t Value;
  };
  // A count other than 32, a code outside 0..2, an alliance number outside 0..15, and member
  // counts beyond the table's teams.
  for (const Damage &damage : {Damage{0, 31}, Damage{0, 33}, Damage{0, -1}, Damage{8, 3},
                               Damage{8, -1}, Damage{entries + 1, 16}, Damage{entries + 1, -1},
                               Damage{entries + 13, 33}, Damage{entries + 13, -1}}) {
    AllianceBytes damaged = saved;
    std::memcpy(damaged.data() + damage.Offset, &damage.Value, 4);
    EXPECT_FALSE(AllianceLoadBytes(table, damaged)) << damage.Offset << " " << damage.Value;
    EXPECT_EQ(AllianceSaveBytes(table), saved);
  }
  for (std::size_t length = 0; length < saved.size(); length += 7) {
    EXPECT_FALSE(AllianceLoadBytes(table, AllianceBytes(saved.begin(), saved.begin() + length)))
        << length;
  }
  for (std::size_t offset = 0; offset < saved.size(); offset += 3) {
    AllianceBytes damaged = saved;
    damaged[offset] ^= 0x41;
    (void)AllianceLoadBytes(table, damaged);
  }
  EXPECT_TRUE(AllianceLoadBytes(table, saved));
  EXPECT_EQ(AllianceSaveBytes(table), saved);
}

} // namespace
} // namespace Qelvane::IA
