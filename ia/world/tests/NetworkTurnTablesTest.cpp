// The turn tables as the event listener fills them: one record per (turn, player) sorted by turn
// and player, the first digest kept, commands appended, departures, the loss of the connection,
// and the player ids that are dropped.
#include "ia/world/tests/LockstepTestSupport.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

using namespace LockstepTesting;

MD5Digest TablesDigest(std::uint8_t first) {
  MD5Digest digest;
  digest.Bytes[0] = first;
  return digest;
}

std::vector<std::int32_t> TablesOptions(const TNetworkCommandRecord &record) {
  std::vector<std::int32_t> values;
  for (const auto &command : record.Commands) {
    values.push_back(static_cast<const TNetworkActionCommitOptionPlayer &>(*command).OptionValue);
  }
  return values;
}

// Four players 0 to 3, the local one 1.
class TurnTablesTest : public ::testing::Test {
protected:
  TurnTablesTest() : Battle({4, 1}), Listener(*Battle.Manager) {}
  TLockstepBattle Battle;
  TNetworkEventListenerForManager Listener;
};

TEST_F(TurnTablesTest, RecordsSortByTurnThenPlayerAndAppend) {
  TNetworkActionList a = OptionList(Battle.Side(0), {1});
  TNetworkActionList b = OptionList(Battle.Side(0), {2});
  TNetworkActionList c = OptionList(Battle.Side(0), {3});
  TNetworkActionList d = OptionList(Battle.Side(0), {4, 5});
  Listener.OnTurnCommands(5, 2, a);
  Listener.OnTurnCommands(5, 0, b);
  Listener.OnTurnCommands(4, 1, c);
  Listener.OnTurnCommands(5, 2, d);
  EXPECT_TRUE(a.empty());
  const auto &table = Battle.Manager->GetTables().GetCommandTable();
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(std::make_pair(table[0].Turn, table[0].Player), std::make_pair(4, 1));
  EXPECT_EQ(std::make_pair(table[1].Turn, table[1].Player), std::make_pair(5, 0));
  EXPECT_EQ(std::make_pair(table[2].Turn, table[2].Player), std::make_pair(5, 2));
  EXPECT_EQ(TablesOptions(table[2]), (std::vector<std::int32_t>{1, 4, 5}));
}

TEST_F(TurnTablesTest, TheFirstDigestOfAPairStays) {
  Listener.OnTurnDigest(7, 3, TablesDigest(1));
  Listener.OnTurnDigest(7, 3, TablesDigest(2));
  Listener.OnTurnDigest(7, 0, TablesDigest(3));
  const auto digests = Battle.Manager->GetTables().GetDigests(7);
  ASSERT_EQ(digests.size(), 2u);
  EXPECT_EQ(digests[0].Player, 0);
  EXPECT_EQ(digests[1].Player, 3);
  EXPECT_EQ(digests[1].Digest, TablesDigest(1));
}

TEST_F(TurnTablesTest, IdsOutsideThePlayersAreDropped) {
  TNetworkActionList far = OptionList(Battle.Side(0), {9});
  TNetworkActionList negative = OptionList(Battle.Side(0), {9});
  Listener.OnTurnCommands(3, 32, far);
  Listener.OnTurnCommands(3, -1, negative);
  EXPECT_TRUE(far.empty());
  EXPECT_TRUE(Battle.Manager->GetTables().GetCommandTable().empty());
  // Ids beyond the mask and departed players send no digest that counts.
  Listener.OnTurnDigest(3, 40, {});
  Listener.OnTurnDigest(3, 5, {});
  Listener.OnPlayerLeft(2);
  Listener.OnTurnDigest(3, 2, {});
  EXPECT_TRUE(Battle.Manager->GetTables().GetDigestTable().empty());
  EXPECT_EQ(Battle.Manager->GetPlayerCount(), 3);
}

TEST_F(TurnTablesTest, TheLocalPlayerLeavingMarksEveryOtherDeparted) {
  Listener.OnTurnDigest(2, 0, {});
  Listener.OnTurnDigest(2, 1, {});
  Listener.OnPlayerLeft(1);
  EXPECT_EQ(Battle.Manager->GetExpectedPlayers(), 0b0010u);
  EXPECT_EQ(Battle.Manager->GetLeftPlayers(), 0b1101u);
  EXPECT_EQ(Battle.Manager->GetPlayerCount(), 1);
  ASSERT_EQ(Battle.Manager->GetTables().GetDigestTable().size(), 1u);
  EXPECT_EQ(Battle.Manager->GetTables().GetDigestTable()[0].Player, 1);
  // A player marked once stays marked; the count does not fall again.
  Listener.OnPlayerLeft(0);
  EXPECT_EQ(Battle.Manager->GetPlayerCount(), 1);
}

TEST_F(TurnTablesTest, TheLostConnectionQueuesOneSurrenderFirst) {
  Listener.OnConnectionLost();
  EXPECT_EQ(Battle.Manager->GetPendingCount(), 1u);
  EXPECT_EQ(Battle.Manager->GetLeftPlayers(), 0b1101u);
  // The surrender goes out with the local player's next turn, as its own record.
  for (int frame = 0; frame < TNetworkActionManager::kSkippedFrames + 1; ++frame) {
    Battle.Frame(0.2f);
  }
  EXPECT_EQ(Battle.Manager->GetPendingCount(), 1u); // the departed players' surrenders now
  const auto &table = Battle.Manager->GetTables().GetCommandTable();
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].Player, 1);
  ASSERT_EQ(table[0].Commands.size(), 1u);
  const auto &surrender = static_cast<const TNetworkActionSurrender &>(*table[0].Commands[0]);
  EXPECT_EQ(surrender.SideId, Battle.World().GetCampDuJoueur()->GetObjectId());
}

TEST_F(TurnTablesTest, AConnectionLostAfterTheGameQueuesNothing) {
  Battle.World().SetGameEnded(true);
  Listener.OnConnectionLost();
  EXPECT_EQ(Battle.Manager->GetPendingCount(), 0u);
  EXPECT_EQ(Battle.Manager->GetLeftPlayers(), 0b1101u);
}

} // namespace
} // namespace Qelvane::IA
