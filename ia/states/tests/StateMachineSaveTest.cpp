// The saved forms of the state machines: the 45-byte order record and its 13-byte options, the
// module's chunk form with its counters, the stream form of a stack (identifiers, physical chunks
// and raw records, three flag bytes), the records of the order-carrying and building states, and
// the loads that must fail on damaged bytes.
#include "ia/states/StateMachineModule.h"

#include "core/files/MemoryStream.h"
#include "ia/save/CrcSaveWriter.h"
#include "ia/save/SavedBytes.h"
#include "ia/states/UniteStateBatimentAttack.h"
#include "ia/states/UniteStateKordaneOrderPlayer.h"
#include "ia/states/tests/StateMachineTestSupport.h"
#include "ia/unit/OrderType.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Qelvane::IA {
namespace {

using namespace StateMachineTest;

template <class T> T At(const std::string &bytes, std::size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

std::string StreamBytes(const std::function<void(TStream &)> &fill) {
  TMemoryStream stream;
  fill(stream);
  return std::string(static_cast<const char *>(stream.GetData()), stream.GetSize());
}

// The bytes in a stream read from their start.
struct BytesStream : TMemoryStream {
  explicit BytesStream(const std::string &bytes) {
    Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    SetPosition(0);
  }
};

class StateMachineSaveTest : public StateMachineWorld {};

TEST_F(StateMachineSaveTest, TheOrderRecordIs45BytesInItsFixedLayout) {
  TStateMachineModule &target = MakeMachine();
  TStateMachineOrder order;
  order.Serial = 7;
  order.Type = TOrderType::Move;
  order.Target = target.GetUnitId();
  order.Position = {1.0f, 2.0f, 3.0f};
  order.Params = TOrderParams(1, 2, 3, 4, 5, 11, 10, 9, 7, 6, 8);
  order.Mode = 2;
  order.IssueTime = 1.5f;
  order.Counter = 99;
  const std::string bytes = SaveToBytes([&](TSaveWriter &writer) { order.Write(writer); });
  ASSERT_EQ(bytes.size(), 45u);
  EXPECT_EQ(At<std::int32_t>(bytes, 0), 7);
  EXPECT_EQ(At<std::int32_t>(bytes, 4), TOrderType::Move);
  EXPECT_EQ(At<std::int32_t>(bytes, 8), UnitOf(target).GetObjectId());
  EXPECT_EQ(At<float>(bytes, 12), 1.0f);
  EXPECT_EQ(At<float>(bytes, 20), 3.0f);
  // Options: flags 0-4, order kind, then block bytes 18, 16, 5, 17; no count.
  const std::uint8_t options[] = {1, 2, 3, 4, 5, 11, 0, 0, 0, 10, 7, 6, 8};
  EXPECT_EQ(bytes.substr(24, 13), std::string(reinterpret_cast<const char *>(options), 13));
  EXPECT_EQ(At<std::int32_t>(bytes, 37), 2);
  EXPECT_EQ(At<float>(bytes, 41), 1.5f);

  TStateMachineOrder read;
  TBytesSaveReader reader(bytes);
  ASSERT_TRUE(read.Read(reader.Get()));
  EXPECT_EQ(read.Target, target.GetUnitId());
  EXPECT_EQ(read.Params, TOrderParams(1, 2, 3, 4, 5, 11, 10, 3, 7, 6, 8)) << "count reads 3";
  EXPECT_EQ(read.Counter, 0u) << "the last word is not saved";

  order.Target = TModularUnitId();
  const std::string none = SaveToBytes([&](TSaveWriter &writer) { order.Write(writer); });
  EXPECT_EQ(At<std::int32_t>(none, 8), 0) << "no target: reference 0";

  TStateMachineOrder kept;
  TBytesSaveReader shortReader(bytes.substr(0, 44));
  EXPECT_FALSE(kept.Read(shortReader.Get()));
  EXPECT_EQ(kept.Serial, 0) << "a cut record changes nothing";
}

TEST_F(StateMachineSaveTest, TheChunkFormKeepsOrderAndCountersAndMarksTheLoad) {
  TStateMachineModule &machine = MakeMachine();
  TOrderParams params;
  machine.SetOrder(TOrderType::Attack, {4, 5, 6}, TModularUnitId(), params, 2);
  machine.SetOrder(TOrderType::Move, {4, 5, 6}, TModularUnitId(), params, 2);
  machine.AddMessageListener();
  const std::string bytes = SavePhysicalToBytes(
      [&](TPhysicalSaveWriter &writer) { machine.FillState(writer, nullptr); });
  // Version, the module's chunk header, the order's chunk header and record, four counters.
  ASSERT_EQ(bytes.size(), 4u + 8u + 8u + 45u + 16u);
  EXPECT_EQ(At<std::int32_t>(bytes, 20), 2) << "the order's serial";
  EXPECT_EQ(At<std::int32_t>(bytes, 65), 0) << "last processed";
  EXPECT_EQ(At<std::int32_t>(bytes, 69), 3) << "next serial";
  EXPECT_EQ(At<std::int32_t>(bytes, 77), 1) << "listeners";

  TStateMachineModule &loaded = MakeMachine();
  TPhysicalBytesSaveReader reader(bytes);
  loaded.LoadState(reader.Get(), nullptr);
  EXPECT_FALSE(reader.Get().HasFailed());
  EXPECT_EQ(loaded.GetNextOrderSerial(), 3);
  EXPECT_EQ(loaded.GetMessageListeners(), 1);
  EXPECT_TRUE(loaded.HasFlag(TStateMachineModule::kLoadedPending));

  for (std::size_t cut : {4u, 20u, 64u, 80u}) {
    TStateMachineModule &damaged = MakeMachine();
    TPhysicalBytesSaveReader shortReader(bytes.substr(0, cut));
    damaged.LoadState(shortReader.Get(), nullptr);
    EXPECT_EQ(damaged.GetNextOrderSerial(), 1) << cut;
    EXPECT_FALSE(damaged.HasFlag(TStateMachineModule::kLoadedPending)) << cut;
  }
  machine.RemoveMessageListener();
}

TEST_F(StateMachineSaveTest, TheChecksumFormDigestsTheRecordAndTheCounters) {
  TStateMachineModule &machine = MakeMachine();
  TOrderParams params;
  machine.SetOrder(TOrderType::Voir, {1, 2, 3}, TModularUnitId(), params, 2);
  TCrcSaveWriter digest;
  machine.FillCrcState(digest, nullptr);
  const std::string physical = SavePhysicalToBytes(
      [&](TPhysicalSaveWriter &writer) { machine.FillState(writer, nullptr); });
  // The same fields without the version and the two chunk headers.
  TCrcSaveWriter expected;
  expected.Write(physical.data() + 20, 45 + 16);
  EXPECT_EQ(digest.GetDigest(), expected.GetDigest());
  machine.SetOrder(TOrderType::Voir, {1, 2, 4}, TModularUnitId(), params, 2);
  TCrcSaveWriter changed;
  machine.FillCrcState(changed, nullptr);
  EXPECT_NE(changed.GetDigest(), digest.GetDigest());
}

TEST_F(StateMachineSaveTest, TheOrderPlayerRecordIs26Bytes) {
  TStateMachineModule &machine = MakeMachine();
  TUniteStateKordane_OrderPlayer state(&machine);
  EXPECT_EQ(machine.GetMessageListeners(), 1);
  state.InitOrder(3, 5, 0);
  const std::string bytes = StreamBytes([&](TStream &stream) { state.FillState(stream); });
  ASSERT_EQ(bytes.size(), TUniteStateKordane_OrderPlayer::kRecordBytes);
  EXPECT_EQ(At<std::int32_t>(bytes, 2), UnitOf(machine).GetObjectId()) << "the owning unit";
  EXPECT_EQ(At<std::int32_t>(bytes, 6), 0) << "no target";
  EXPECT_EQ(At<std::int32_t>(bytes, 10), 0) << "watched -1 saved as 0";
  EXPECT_EQ(At<std::uint8_t>(bytes, 14), 0) << "no sub-order";
  EXPECT_EQ(At<std::int32_t>(bytes, 15), 5) << "movement kind";
  EXPECT_EQ(At<std::uint8_t>(bytes, 19), 0) << "no-auto";
  EXPECT_EQ(At<std::uint8_t>(bytes, 21), 1) << "tick action armed: flag 0, mode not 1";
  EXPECT_EQ(At<std::int32_t>(bytes, 22), 3) << "order mode";
  EXPECT_TRUE(state.IsInUpdateRow());

  TUniteStateKordane_OrderPlayer loaded(&machine);
  BytesStream stream(bytes);
  loaded.LoadState(stream);
  EXPECT_EQ(loaded.GetOrderMode(), 3);
  EXPECT_EQ(loaded.GetMovementKind(), 5);
  EXPECT_TRUE(loaded.IsTickActionArmed());
  EXPECT_FALSE(loaded.GetWatchedUnit().IsValid());
  EXPECT_EQ(loaded.GetUnit(), &UnitOf(machine));
  Service->ClearRows();
}

TEST_F(StateMachineSaveTest, TheStreamFormOfAStackAndItsReload) {
  TStateMachineModule &machine = MakeMachine();
  TModularUnitState *stand = machine.PushNewState(UnitStateId::BatimentStand);
  ASSERT_NE(stand, nullptr);
  TOrderParams params;
  machine.SetOrder(TOrderType::Move, {}, TModularUnitId(), params, 2);
  const std::string bytes = StreamBytes([&](TStream &stream) { machine.FillState(stream); });
  // Count, identifier, the physical writer's version, an empty chunk, word and unit, 3 flags.
  ASSERT_EQ(bytes.size(), 4u + 4u + 4u + 8u + 6u + 3u);
  EXPECT_EQ(At<std::int32_t>(bytes, 0), 1);
  EXPECT_EQ(At<std::int32_t>(bytes, 4), UnitStateId::BatimentStand);
  EXPECT_EQ(At<std::int32_t>(bytes, 8), 3) << "physical writer of version 3";
  EXPECT_EQ(At<std::uint16_t>(bytes, 20), UnitStateId::BatimentStand);
  EXPECT_EQ(bytes.substr(26), std::string("\0\0\1", 3)) << "Started, HasInitialState, HasOrder";

  TStateMachineModule &loaded = MakeMachine();
  BytesStream stream(bytes);
  ASSERT_TRUE(loaded.LoadStack(stream));
  ASSERT_EQ(loaded.GetStates().size(), 1u);
  EXPECT_EQ(loaded.GetStates()[0]->GetKind(), UnitStateId::BatimentStand);
  EXPECT_TRUE(loaded.HasFlag(TStateMachineModule::kHasOrder));
  EXPECT_TRUE(loaded.HasFlag(TStateMachineModule::kLoadedPending));
}

TEST_F(StateMachineSaveTest, AStandingUnitsStreamFormIs31Bytes) {
  TStateMachineModule &machine = MakeMachine();
  ASSERT_NE(machine.PushNewState(UnitStateId::Stand), nullptr);
  TOrderParams params;
  machine.SetOrder(TOrderType::Move, {}, TModularUnitId(), params, 2);
  const std::string bytes = StreamBytes([&](TStream &stream) { machine.FillState(stream); });
  const std::int32_t unit = UnitOf(machine).GetObjectId();
  ASSERT_NE(unit, 0);
  std::string expected;
  const auto put = [&expected](const auto &value) {
    expected.append(reinterpret_cast<const char *>(&value), sizeof(value));
  };
  put(std::int32_t{1});            // one state
  put(std::int32_t{2});            // its identifier
  put(std::int32_t{3});            // the physical writer's version
  put(std::int32_t{3});            // the state's empty chunk: its version
  put(std::int32_t{0});            //   and its length
  put(std::uint16_t{2});           // the state word
  put(unit);                       // the owning unit's reference
  put(std::uint8_t{0});            // not interpreting
  put(std::uint8_t{0});            // not idle
  put(std::uint8_t{0});            // Started
  put(std::uint8_t{0});            // HasInitialState
  put(std::uint8_t{1});            // HasOrder
  ASSERT_EQ(expected.size(), 31u);
  EXPECT_EQ(bytes, expected);
}

TEST_F(StateMachineSaveTest, AnAliasRowLoadsItsClassAndKeepsItsSavedWord) {
  ScopedStateRow move(14, &MakeUnitState<RecordingState>);
  ScopedStateRow alias(59, &MakeUnitState<RecordingState>);
  TStateMachineModule &machine = MakeMachine();
  Push(machine, 59);
  const std::string bytes = StreamBytes([&](TStream &stream) { machine.FillState(stream); });
  RecordingState::NextKind() = 14;
  TStateMachineModule &loaded = MakeMachine();
  BytesStream stream(bytes);
  ASSERT_TRUE(loaded.LoadStack(stream));
  EXPECT_EQ(loaded.GetStates()[0]->GetKind(), 59);
}

TEST_F(StateMachineSaveTest, DamagedStacksFailTheLoad) {
  ScopedStateRow unregistered(37, nullptr);
  TStateMachineModule &machine = MakeMachine();
  machine.PushNewState(UnitStateId::BatimentStand);
  machine.PushNewState(UnitStateId::BatimentAttack);
  const std::string good = StreamBytes([&](TStream &stream) { machine.FillState(stream); });
  const auto withId = [&](std::int32_t id) {
    std::string bytes = good;
    std::memcpy(bytes.data() + 8, &id, sizeof(id));
    return bytes;
  };
  const auto withCount = [&](std::int32_t count) {
    std::string bytes = good;
    std::memcpy(bytes.data(), &count, sizeof(count));
    return bytes;
  };
  // The first state's word follows the count, two identifiers, the version and an empty chunk.
  const auto withWord = [&](std::uint16_t word) {
    std::string bytes = good;
    std::memcpy(bytes.data() + 24, &word, sizeof(word));
    return bytes;
  };
  const struct {
    const char *Name;
    std::string Bytes;
  } cases[] = {{"word of another state", withWord(UnitStateId::BatimentAttack)},
               {"word of an ended state", withWord(UnitStateId::BatimentStand | 0x8000)},{"id 0", withId(0)},           {"id 21", withId(21)},
               {"unregistered 37", withId(37)}, {"id 94", withId(94)},
               {"id -1", withId(-1)},         {"count -1", withCount(-1)},
               {"count beyond the bytes", withCount(1 << 30)},
               {"empty", std::string()}};
  for (const auto &c : cases) {
    TStateMachineModule &loaded = MakeMachine();
    BytesStream stream(c.Bytes);
    EXPECT_FALSE(loaded.LoadStack(stream)) << c.Name;
    EXPECT_TRUE(loaded.GetStates().empty()) << c.Name;
  }
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    TStateMachineModule &loaded = MakeMachine();
    BytesStream stream(good.substr(0, cut));
    EXPECT_FALSE(loaded.LoadStack(stream)) << "cut at " << cut;
    EXPECT_TRUE(loaded.GetStates().empty());
  }
  SetGameType(kGameTypeSettlement);
  TStateMachineModule &elsewhere = MakeMachine();
  BytesStream stream(good);
  EXPECT_FALSE(elsewhere.LoadStack(stream)) << "no state is made outside the tactical game";
  SetGameType(kGameTypeKordane);
}

TEST_F(StateMachineSaveTest, TheBuildingAttackRecordIs10Bytes) {
  TStateMachineModule &machine = MakeMachine();
  TStateMachineModule &target = MakeMachine();
  TUniteState_BatimentAttack attack(&machine);
  attack.InitWithUnit(&UnitOf(target));
  const std::string bytes = StreamBytes([&](TStream &stream) { attack.FillState(stream); });
  ASSERT_EQ(bytes.size(), 10u);
  EXPECT_EQ(At<std::uint16_t>(bytes, 0), UnitStateId::BatimentAttack);
  EXPECT_EQ(At<std::int32_t>(bytes, 2), UnitOf(machine).GetObjectId());
  EXPECT_EQ(At<std::int32_t>(bytes, 6), UnitOf(target).GetObjectId());
  TUniteState_BatimentAttack loaded(&machine);
  BytesStream stream(bytes);
  loaded.LoadState(stream);
  EXPECT_EQ(loaded.GetTarget(), &UnitOf(target));
  attack.OnLeave();
}

} // namespace
} // namespace Qelvane::IA
