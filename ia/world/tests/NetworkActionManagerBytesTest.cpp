// The bytes the manager exchanges and keeps: the turn packet field by field, a packet cut short
// (dropped whole), the save state's round trip and its refusals, and mutated packets and states,
// which are read or refused without reading outside their bytes.
#include "ia/world/tests/LockstepTestSupport.h"

#include "core/files/MemoryStream.h"
#include "core/runtime/LittleEndian.h"
#include "network/NetworkEngineLinks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace Qelvane::IA {
namespace {

using namespace LockstepTesting;

MD5Digest PacketDigest() {
  MD5Digest digest;
  for (int i = 0; i < 16; ++i) {
    digest.Bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
  }
  return digest;
}

std::vector<std::uint8_t> PacketBytes(const TNetworkActionList &commands) {
  Network::TNetworkPacketWriter writer;
  TNetworkActionManager::WriteTurnPacket(writer, 1, 5, PacketDigest(), 150000.9, 20000.2, commands);
  return {writer.GetData(), writer.GetData() + writer.GetSize()};
}

TEST(TurnPacket, IsWrittenFieldByField) {
  const std::vector<std::uint8_t> expected =
      HexBytes("0100000005000000a0a1a2a3a4a5a6a7a8a9aaabacadaeaff0490200204e000000000000");
  EXPECT_EQ(PacketBytes({}), expected);
}

// Records what a source delivers.
class PacketRecorder final : public TNetworkEventListener {
public:
  void OnPlayerTiming(std::int32_t player, double det, double rt) override {
    Calls.push_back("timing " + std::to_string(player) + " " + std::to_string(std::int64_t(det)) +
                    " " + std::to_string(std::int64_t(rt)));
  }
  void OnConnectionLost() override { Calls.push_back("lost"); }
  void OnPlayerLeft(std::int32_t player) override {
    Calls.push_back("left " + std::to_string(player));
  }
  void OnTurnDigest(std::int32_t turn, std::int32_t player, const MD5Digest &) override {
    Calls.push_back("digest " + std::to_string(turn) + " " + std::to_string(player));
  }
  void OnTurnCommands(std::int32_t turn, std::int32_t player,
                      TNetworkActionList &commands) override {
    Calls.push_back("commands " + std::to_string(turn) + " " + std::to_string(player) + " " +
                    std::to_string(commands.size()));
    commands.Clear();
  }
  std::vector<std::string> Calls;
};

std::vector<std::string> DeliverPacket(const std::vector<std::uint8_t> &bytes) {
  Network::TNetworkLoopbackHub hub;
  Network::TNetworkEngineLoopback engine(hub, 0);
  Network::TNetworkEngine::SetInstance(&engine);
  Network::TGameEvent event;
  event.Player = 1;
  event.Packet.Append(bytes.data(), bytes.data() + bytes.size());
  engine.Receive(std::move(event));
  TNetworkEventSourceFromNetwork source(false);
  PacketRecorder recorder;
  source.ReadEvents(0, recorder, 4);
  Network::TNetworkEngine::SetInstance(nullptr);
  return recorder.Calls;
}

TEST(TurnPacket, ACutPacketIsDroppedWhole) {
  TLockstepBattle battle;
  const std::vector<std::uint8_t> bytes = PacketBytes(OptionList(battle.Side(0), {7, 8}));
  EXPECT_EQ(DeliverPacket(bytes),
            (std::vector<std::string>{"timing 1 150000 20000", "digest 5 1", "commands 5 1 2"}));
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_TRUE(DeliverPacket({bytes.begin(), bytes.begin() + size}).empty()) << size;
  }
}

TEST(TurnPacket, TheNetworkSourceDeliversDeparturesAndASynthesisedLossOnce) {
  TNetworkEventSourceFromNetwork source(true);
  PacketRecorder recorder;
  source.ReadEvents(0, recorder, 4);
  source.ReadEvents(1, recorder, 4);
  EXPECT_EQ(recorder.Calls, (std::vector<std::string>{"lost"}));
  Network::TNetworkLoopbackHub hub;
  Network::TNetworkEngineLoopback engine(hub, 0);
  Network::TNetworkEngineLoopback other(hub, 2);
  Network::TNetworkEngine::SetInstance(&engine);
  hub.Disconnect(2);
  source.ReadEvents(2, recorder, 4);
  Network::TNetworkEngine::SetInstance(nullptr);
  EXPECT_EQ(recorder.Calls, (std::vector<std::string>{"lost", "left 2"}));
}

std::vector<std::uint8_t> ManagerStateBytes(const TNetworkActionManager &manager) {
  refptr<TMemoryStream> stream(new TMemoryStream());
  manager.FillState(*stream);
  const auto *data = static_cast<const std::uint8_t *>(stream->GetData());
  return {data, data + stream->GetSize()};
}

bool LoadManagerState(TNetworkActionManager &manager, const std::vector<std::uint8_t> &bytes) {
  refptr<TMemoryStream> stream(new TMemoryStream(static_cast<std::uint32_t>(bytes.size())));
  if (!bytes.empty()) {
    std::memcpy(stream->GetData(), bytes.data(), bytes.size());
  }
  return manager.LoadState(*stream);
}

// A manager with digests, received commands of two turns and pending commands.
class ManagerStateTest : public ::testing::Test {
protected:
  ManagerStateTest() : Battle({3, 2}) {
    TNetworkEventListenerForManager listener(*Battle.Manager);
    listener.OnTurnDigest(6, 0, PacketDigest());
    listener.OnTurnDigest(6, 2, {});
    TNetworkActionList first = OptionList(Battle.Side(0), {1, 2});
    TNetworkActionList second = OptionList(Battle.Side(1), {3});
    listener.OnTurnCommands(7, 1, first);
    listener.OnTurnCommands(6, 0, second);
    Battle.Manager->Send(OptionCommand(Battle.Side(1), 4));
    Battle.Manager->Send(OptionCommand(Battle.Side(0), 5));
    listener.OnPlayerLeft(1);
  }
  TLockstepBattle Battle;
};

TEST_F(ManagerStateTest, RoundTripsAndStartsCountingFromTheLoadedTurn) {
  const std::vector<std::uint8_t> bytes = ManagerStateBytes(*Battle.Manager);
  // left mask 2, local 2, count 2, turn 0, single 0, delay 4, option 0, then 1 digest.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 26),
            HexBytes("0200000002000000020000000000000000040000000002000000"));
  TNetworkActionManager other;
  ASSERT_TRUE(LoadManagerState(other, bytes));
  EXPECT_EQ(ManagerStateBytes(other), bytes);
  EXPECT_EQ(other.GetPendingCount(), 2u);
  EXPECT_EQ(other.GetLocalPlayer(), 2);
  EXPECT_EQ(other.GetLeftPlayers(), 0b10u);
}

TEST_F(ManagerStateTest, ACutLastCommandLeavesTheManagerResetAndFails) {
  std::vector<std::uint8_t> bytes = ManagerStateBytes(*Battle.Manager);
  bytes.pop_back();
  TNetworkActionManager other;
  other.Send(OptionCommand(Battle.Side(0), 1));
  EXPECT_FALSE(LoadManagerState(other, bytes));
  EXPECT_EQ(other.GetPendingCount(), 0u);
  EXPECT_TRUE(other.GetTables().GetCommandTable().empty());
  EXPECT_TRUE(other.GetTables().GetDigestTable().empty());
  EXPECT_EQ(other.GetTurnNumber(), 0);
}

// Every cut and every flipped bit of a state, and counts made huge, load or are refused.
TEST_F(ManagerStateTest, RobustnessMutatedStates) {
  const std::vector<std::uint8_t> bytes = ManagerStateBytes(*Battle.Manager);
  TNetworkActionManager other;
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(LoadManagerState(other, {bytes.begin(), bytes.begin() + size})) << size;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<std::uint8_t> mutated = bytes;
      mutated[i] ^= static_cast<std::uint8_t>(1u << bit);
      LoadManagerState(other, mutated);
    }
    std::vector<std::uint8_t> huge = bytes;
    for (std::size_t j = i; j < std::min(i + 4, huge.size()); ++j) {
      huge[j] = 0x7F;
    }
    LoadManagerState(other, huge);
  }
}

// Every cut and every flipped bit of a packet with commands is delivered whole or not at all.
TEST(TurnPacket, RobustnessMutatedPackets) {
  TLockstepBattle battle;
  const std::vector<std::uint8_t> bytes = PacketBytes(OptionList(battle.Side(0), {7, 8, 9}));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<std::uint8_t> mutated = bytes;
      mutated[i] ^= static_cast<std::uint8_t>(1u << bit);
      const std::vector<std::string> calls = DeliverPacket(mutated);
      EXPECT_TRUE(calls.empty() || calls.size() >= 2u);
    }
    std::vector<std::uint8_t> huge = bytes;
    std::memset(huge.data() + i, 0xFF, std::min<std::size_t>(4, bytes.size() - i));
    DeliverPacket(huge);
  }
}

} // namespace
} // namespace Qelvane::IA

namespace Qelvane::IA {
namespace {

using namespace LockstepTesting;

// A timing mean no int32 holds (what a peer's field of 3.58e9 reads back as, a stalled clock,
// NaN) is written as the nearest value of the field, never through an out-of-range conversion.
TEST(TurnPacket, TimingMeansOutsideTheFieldAreHeldToItsRange) {
  struct Case {
    double Mean;
    std::uint32_t Field;
  };
  const Case cases[] = {{3.58e9, 0x7FFFFFFFu},          {4294967295.0, 0x7FFFFFFFu},
                        {-1.0, 0u},                     {-3.0e12, 0u},
                        {std::nan(""), 0u},             {2147483647.9, 0x7FFFFFFFu},
                        {150000.9, 150000u}};
  for (const Case &c : cases) {
    Network::TNetworkPacketWriter writer;
    TNetworkActionManager::WriteTurnPacket(writer, 1, 5, MD5Digest(), c.Mean, c.Mean, {});
    ASSERT_EQ(writer.GetSize(), 36u);
    EXPECT_EQ(LoadLittleEndian32(reinterpret_cast<const std::uint8_t *>(writer.GetData()) + 24),
              c.Field)
        << c.Mean;
    EXPECT_EQ(LoadLittleEndian32(reinterpret_cast<const std::uint8_t *>(writer.GetData()) + 28),
              c.Field)
        << c.Mean;
  }
}

TEST(NetworkActionManagerDelay, DelaysOutsideTheRangeAreRefusedAndTheOldOneKept) {
  TNetworkActionManager manager;
  ASSERT_TRUE(manager.SetDelay(7));
  for (std::int32_t delay : {std::numeric_limits<std::int32_t>::min(), -1,
                             TNetworkActionManager::kLargestDelay + 1,
                             std::numeric_limits<std::int32_t>::max()}) {
    EXPECT_FALSE(manager.SetDelay(delay)) << delay;
    EXPECT_EQ(manager.GetDelay(), 7);
  }
  EXPECT_TRUE(manager.SetDelay(0));
  EXPECT_TRUE(manager.SetDelay(TNetworkActionManager::kLargestDelay));
}

// A saved digest record or command entry under a player id no packet may carry is damage.
TEST_F(ManagerStateTest, SavedRecordsOfPlayersNoPacketNamesAreRefused) {
  const std::vector<std::uint8_t> bytes = ManagerStateBytes(*Battle.Manager);
  // The header is 26 bytes; the first digest record (turn, player, 16 bytes) follows.
  constexpr std::size_t kFirstDigestPlayer = 26 + 4;
  ASSERT_EQ(LoadLittleEndian32(bytes.data() + kFirstDigestPlayer), 0u);
  // The received entries follow the digests' 24-byte records: count, then turn, player, ...
  const std::size_t entries = 26 + 2 * 24;
  ASSERT_EQ(LoadLittleEndian32(bytes.data() + entries), 2u);
  for (std::size_t at : {kFirstDigestPlayer, entries + 8}) {
    for (std::uint32_t player : {0xFFFFFFFFu, 32u, 0x7FFFFFFFu}) {
      std::vector<std::uint8_t> damaged = bytes;
      StoreLittleEndian32(damaged.data() + at, player);
      TNetworkActionManager other;
      EXPECT_FALSE(LoadManagerState(other, damaged)) << at << " " << player;
    }
  }
}

} // namespace
} // namespace Qelvane::IA
