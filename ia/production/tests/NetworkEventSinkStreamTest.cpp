// The recorded command stream: what the recorder writes per turn (entry lengths, departures,
// nothing for an empty turn, entries split at command boundaries when too long), what the stream
// source gives back and when (up to turn + delay), how it ends on cut or mutated bytes, and the
// turn digest that the checker computes.
#include "ia/production/NetworkEventSinkStream.h"
#include "ia/orders/NetworkActionsUnits.h"
#include "ia/production/DesynchroChecker.h"
#include "ia/save/CrcSaveWriter.h"
#include "ia/world/tests/LockstepTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Qelvane::IA {
namespace {

using namespace LockstepTesting;

// What a stream source delivers, as text.
class ReplayRecorder final : public TNetworkEventListener {
public:
  void OnPlayerTiming(std::int32_t, double, double) override { Calls.push_back("timing"); }
  void OnConnectionLost() override { Calls.push_back("lost"); }
  void OnPlayerLeft(std::int32_t player) override {
    Calls.push_back("left " + std::to_string(player));
  }
  void OnTurnDigest(std::int32_t, std::int32_t, const MD5Digest &) override {
    Calls.push_back("digest");
  }
  void OnTurnCommands(std::int32_t turn, std::int32_t player,
                      TNetworkActionList &commands) override {
    std::string call = "commands " + std::to_string(turn) + " " + std::to_string(player);
    for (const auto &command : commands) {
      call += " " + std::to_string(command->GetType());
    }
    Calls.push_back(call);
    Commands.push_back(std::move(commands));
  }
  std::vector<std::string> Calls;
  std::vector<TNetworkActionList> Commands;
};

std::vector<std::uint8_t> Recorded(const TNetworkEventSinkStream &sink) {
  return {sink.GetData(), sink.GetData() + sink.GetSize()};
}

TNetworkCommandRecord ReplayRecord(std::int32_t turn, std::int32_t player,
                                   TNetworkActionList commands) {
  return TNetworkCommandRecord{turn, player, std::move(commands)};
}

// Commands of 6, 9 and 13 bytes.
TNetworkActionList ReplayThreeCommands() {
  TNetworkActionList list;
  list.push_back(std::make_unique<TNetworkActionSurrender>());
  list.push_back(std::make_unique<TNetworkActionCommitOptionPlayer>());
  auto stop = std::make_unique<TNetworkActionStop>();
  stop->Units.push_back({5, 6});
  list.push_back(std::move(stop));
  return list;
}

TEST(ReplayStream, RecordsEntriesWithTheirLengthAndDeparturesAlone) {
  TNetworkEventSinkStream sink;
  sink.RecordTurn(3, 0, {});
  EXPECT_EQ(sink.GetSize(), 0u);
  sink.RecordTurn(4, 0x5, {});
  EXPECT_EQ(Recorded(sink), HexBytes("040000000500000000000000"));
  std::vector<TNetworkCommandRecord> records;
  records.push_back(ReplayRecord(9, 2, ReplayThreeCommands()));
  sink.RecordTurn(9, 0, records);
  const std::vector<std::uint8_t> bytes = Recorded(sink);
  ASSERT_EQ(bytes.size(), 12u + 12u + 2u + 36u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 12, bytes.begin() + 38),
            HexBytes("090000000000000001000000"
                     "2400"
                     "0200000003000000"
                     "02000000"));
}

TEST(ReplayStream, PlaysBackUpToTurnPlusDelay) {
  ReplayRecorder recorder;
  TNetworkEventSourceFromStream empty(nullptr, 0);
  empty.ReadEvents(0, recorder, 4);
  EXPECT_FALSE(empty.HasStream());
  const std::vector<std::uint8_t> bytes = HexBytes("0c0000000800000000000000");
  TNetworkEventSourceFromStream source(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  source.ReadEvents(7, recorder, 4);
  EXPECT_TRUE(recorder.Calls.empty());
  source.ReadEvents(8, recorder, 4);
  EXPECT_EQ(recorder.Calls, (std::vector<std::string>{"left 3"}));
  source.ReadEvents(9, recorder, 4);
  EXPECT_FALSE(source.HasStream());
}

// Two records, the second of two entries: (4, player 1) and (6, players 0 and 2).
std::vector<std::uint8_t> ReplayTwoRecords() {
  TNetworkEventSinkStream sink;
  std::vector<TNetworkCommandRecord> first;
  first.push_back(ReplayRecord(4, 1, ReplayThreeCommands()));
  sink.RecordTurn(4, 0, first);
  std::vector<TNetworkCommandRecord> second;
  second.push_back(ReplayRecord(6, 0, ReplayThreeCommands()));
  second.push_back(ReplayRecord(6, 2, ReplayThreeCommands()));
  sink.RecordTurn(6, 0x2, second);
  return Recorded(sink);
}

TEST(ReplayStream, ACutStreamDeliversTheCompleteEntriesBeforeTheCut) {
  const std::vector<std::uint8_t> bytes = ReplayTwoRecords();
  struct Case {
    std::size_t Size;
    std::vector<std::string> Calls;
  };
  const std::size_t firstRecord = 12 + 2 + 36;
  const std::size_t secondEntry = firstRecord + 12 + 2 + 36;
  const std::vector<Case> cases = {
      {bytes.size(), {"commands 4 1 2 3 4", "left 1", "commands 6 0 2 3 4", "commands 6 2 2 3 4"}},
      {secondEntry + 2, {"commands 4 1 2 3 4", "left 1", "commands 6 0 2 3 4"}},
      {secondEntry + 1, {"commands 4 1 2 3 4", "left 1", "commands 6 0 2 3 4"}},
      {firstRecord + 11, {"commands 4 1 2 3 4"}},
      {14, {}},
  };
  for (const Case &c : cases) {
    ReplayRecorder recorder;
    TNetworkEventSourceFromStream source(bytes.data(), static_cast<std::uint32_t>(c.Size));
    source.ReadEvents(100, recorder, 4);
    EXPECT_EQ(recorder.Calls, c.Calls) << c.Size;
    EXPECT_FALSE(source.HasStream());
  }
}

TEST(ReplayStream, AnEntryTooLongForItsLengthIsSplitAndPlaysBackInOrder) {
  // 7778 commands of 9 bytes: 70002 bytes of commands for one player.
  constexpr std::int32_t count = 7778;
  TNetworkActionList commands;
  for (std::int32_t i = 0; i < count; ++i) {
    auto option = std::make_unique<TNetworkActionCommitOptionPlayer>();
    option->OptionValue = i;
    commands.push_back(std::move(option));
  }
  std::vector<TNetworkCommandRecord> records;
  records.push_back(ReplayRecord(2, 1, std::move(commands)));
  TNetworkEventSinkStream sink;
  sink.RecordTurn(2, 0, records);
  const std::vector<std::uint8_t> bytes = Recorded(sink);
  EXPECT_EQ(bytes[8], 2); // two entries
  EXPECT_EQ(bytes.size(), 12u + 2 * (2u + 8u) + 9u * count);

  TLockstepBattle battle;
  TNetworkEventSourceFromStream source(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  TNetworkEventListenerForManager listener(*battle.Manager);
  source.ReadEvents(0, listener, 4);
  const auto &table = battle.Manager->GetTables().GetCommandTable();
  ASSERT_EQ(table.size(), 1u);
  ASSERT_EQ(table[0].Commands.size(), static_cast<std::uint32_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    ASSERT_EQ(
        static_cast<const TNetworkActionCommitOptionPlayer &>(*table[0].Commands[i]).OptionValue,
        i);
  }
}

TEST(ReplayStream, RobustnessMutatedStreams) {
  const std::vector<std::uint8_t> bytes = ReplayTwoRecords();
  const auto play = [](const std::vector<std::uint8_t> &mutated) {
    ReplayRecorder recorder;
    TNetworkEventSourceFromStream source(mutated.data(),
                                         static_cast<std::uint32_t>(mutated.size()));
    for (std::int32_t turn = 0; turn < 8 && source.HasStream(); ++turn) {
      source.ReadEvents(turn, recorder, 4);
    }
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<std::uint8_t> mutated = bytes;
      mutated[i] ^= static_cast<std::uint8_t>(1u << bit);
      play(mutated);
    }
    std::vector<std::uint8_t> huge = bytes;
    std::memset(huge.data() + i, 0xFF, std::min<std::size_t>(4, bytes.size() - i));
    play(huge);
    play({bytes.begin(), bytes.begin() + i});
  }
}

TEST(DesynchroChecker, TheDigestFollowsTheSharedStateButNotTheLocalSide) {
  TLockstepBattle battle;
  TDesynchroChecker &checker = TDesynchroChecker::GetInstance();
  const MD5Digest before = checker.GetDigest();
  EXPECT_EQ(checker.GetDigest(), before);
  EXPECT_NE(before, ComputeMD5(nullptr, 0));
  // Each peer has its own local side: the digest must not see it.
  battle.World().SetCampDuJoueur(&battle.Side(1));
  EXPECT_EQ(checker.GetDigest(), before);
  battle.Side(1).SetPlayerOption(3);
  const MD5Digest changed = checker.GetDigest();
  EXPECT_NE(changed, before);
  // The world's own sequence goes in: here its saved world value.
  battle.World().SetSavedWorldValue(5);
  EXPECT_NE(checker.GetDigest(), changed);
}

} // namespace
} // namespace Qelvane::IA
