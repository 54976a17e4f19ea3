// The typed dispatcher: sets and flips, takes, RemoveMatching per kind, the names, and the saved
// forms written byte for byte from their layout.
#include "core/files/MemoryStream.h"
#include "ia/modular/ModularUnitDescriptor.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/Team.h"
#include "ia/data/Networkable.h"
#include "ia/data/WorldDatabases.h"
#include "ia/save/CrcSaveWriter.h"
#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/settlement/MaskorrMessageDispatcherDescriptor.h"
#include "reflection/rtti/MetaClass.h"
#include "ia/settlement/PendingKills.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/modular/tests/RegisteredKind.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace Qelvane::IA {
namespace {

struct TypedMessagesBank : IUnitBank {
  std::map<std::int32_t, TModularUnitInstance *> Units;
  TModularUnitInstance *FindUnit(TModularUnitId id) const override {
    auto found = Units.find(id.GetHandle());
    return found != Units.end() ? found->second : nullptr;
  }
};

struct TypedMessagesBytes {
  std::vector<unsigned char> Bytes;
  TypedMessagesBytes &I32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      Bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    return *this;
  }
  TypedMessagesBytes &U8(unsigned char v) {
    Bytes.push_back(v);
    return *this;
  }
};

class TypedMessagesTest : public ::testing::Test {
protected:
  // One message of each of the five saved kinds, about unit 3.
  void PostOneOfEachSavedKind() {
    TIATakeDamageMessage damage;
    damage.Target = TModularUnitId(3);
    Dispatcher.Post(damage, false);
    TIAUnloadTransportableFromTransporterWreckMessage wreck;
    wreck.Transportable = TModularUnitId(3);
    Dispatcher.Post(wreck, false);
    TIASetTeamUnitMessage team;
    team.Unit = TModularUnitId(3);
    Dispatcher.Post(team, false);
    TIACompanyStateMachineEventMessage company;
    company.Company = TModularUnitId(3);
    company.Value = 12;
    Dispatcher.Post(company, false);
    TIAUnitStateMachineEventMessage unit;
    unit.Unit = TModularUnitId(3);
    unit.EventCode = 2;
    Dispatcher.Post(unit, false);
  }
  TypedMessagesTest() {
    TWorldDatabases databases;
    databases.Networkable = &Networkable;
    databases.Saveable = &Saveable;
    databases.Units = &Bank;
    SetWorldDatabases(databases);
  }
  ~TypedMessagesTest() override {
    Units.clear();
    SetWorldDatabases(TWorldDatabases());
  }

  // A unit under a handle with a networkable id.
  TModularUnitInstance &AddUnit(TModularUnitId id, std::int32_t objectId) {
    Units.push_back(std::make_unique<TModularUnitInstance>(id, objectId));
    Bank.Units[id.GetHandle()] = Units.back().get();
    return *Units.back();
  }

  std::vector<unsigned char> Bytes(TMemoryStream &stream) {
    const auto *data = static_cast<const unsigned char *>(stream.GetData());
    return std::vector<unsigned char>(data, data + stream.GetSize());
  }

  TNetworkableDatabase Networkable;
  TSaveableDatabase Saveable;
  TypedMessagesBank Bank;
  std::vector<std::unique_ptr<TModularUnitInstance>> Units;
  TMaskorrMessageDispatcher Dispatcher;
};

TEST_F(TypedMessagesTest, SetsTakesAndFlips) {
  EXPECT_EQ(Dispatcher.GetMessages<TIATakeDamageMessage>().GetCount(), 0u);
  EXPECT_EQ(Dispatcher.GetCurrentBuffers().size(), 0u);

  TIAAddUnitToWorldMessage later;
  later.Unit = TModularUnitId(4);
  Dispatcher.Post(later, true);
  EXPECT_EQ(Dispatcher.GetMessages<TIAAddUnitToWorldMessage>().GetCount(), 0u);

  // A handler posting its own kind sees the new message at its next take.
  TIASetTeamUnitMessage change;
  change.Unit = TModularUnitId(1);
  Dispatcher.Post(change, false);
  std::vector<std::int32_t> handled;
  for (;;) {
    TMessageBufferImpl<TIASetTeamUnitMessage> local;
    if (!Dispatcher.TakeBuffer(local)) {
      break;
    }
    for (std::uint32_t i = 0; i < local.GetCount(); ++i) {
      handled.push_back(local[i].Unit.GetHandle());
      if (local[i].Unit.GetHandle() == 1) {
        TIASetTeamUnitMessage again;
        again.Unit = TModularUnitId(2);
        Dispatcher.Post(again, false);
      }
    }
  }
  EXPECT_EQ(handled, (std::vector<std::int32_t>{1, 2}));

  // Reading in place leaves the messages; clearing drops them.
  TIACompanyRoutMessage rout;
  rout.EventCode = TIACompanyRoutMessage::kRoutSet;
  Dispatcher.Post(rout, false);
  int seen = 0;
  Dispatcher.ForEachMessage<TIACompanyRoutMessage>(
      [&seen](const TIACompanyRoutMessage &m) { seen += m.EventCode; });
  EXPECT_EQ(seen, 23);
  EXPECT_EQ(Dispatcher.GetMessages<TIACompanyRoutMessage>().GetCount(), 1u);
  Dispatcher.ClearMessages<TIACompanyRoutMessage>();
  EXPECT_EQ(Dispatcher.GetMessages<TIACompanyRoutMessage>().GetCount(), 0u);

  Dispatcher.DeleteCurrentBuffers();
  Dispatcher.Flip();
  ASSERT_EQ(Dispatcher.GetMessages<TIAAddUnitToWorldMessage>().GetCount(), 1u);
  EXPECT_EQ(Dispatcher.GetMessages<TIAAddUnitToWorldMessage>()[0].Unit, TModularUnitId(4));
  EXPECT_EQ(Dispatcher.GetMessages<TIAAddUnitToWorldMessage>()[0].Type,
            TMessageTypeName("TIAAddUnitToWorldMessage"));
}

TEST_F(TypedMessagesTest, RemoveMatchingFollowsEachKindsTest) {
  const TModularUnitId dying(7);
  const TModularUnitId other(8);
  TMessageBufferImpl<TIAOutOfFuelMessage> fuel;
  TIAOutOfFuelMessage byUnit;
  byUnit.Unit = dying;
  TIAOutOfFuelMessage byCompany;
  byCompany.Company = dying;
  TIAOutOfFuelMessage survivorA;
  survivorA.Unit = other;
  TIAOutOfFuelMessage survivorB;
  survivorB.Company = TModularUnitId(9);
  fuel.Push(survivorA);
  fuel.Push(byUnit);
  fuel.Push(survivorB);
  fuel.Push(byCompany);
  fuel.RemoveMatching(dying);
  ASSERT_EQ(fuel.GetCount(), 2u);
  EXPECT_EQ(fuel[0].Unit, other);
  EXPECT_EQ(fuel[1].Company, TModularUnitId(9));
  EXPECT_EQ(fuel.GetBlocksInUse(), 2u);
  fuel.RemoveMatching(TModularUnitId(100)); // none matches
  EXPECT_EQ(fuel.GetCount(), 2u);
  fuel.RemoveMatching(other);
  fuel.RemoveMatching(TModularUnitId(9));
  EXPECT_EQ(fuel.GetCount(), 0u);
  EXPECT_EQ(fuel.GetBlocksInUse(), 0u);

  TMessageBufferImpl<TIAStateMachineUnitOrderChangedMessage> orders;
  TIAStateMachineUnitOrderChangedMessage order;
  order.Unit = dying;
  order.Company = dying;
  orders.Push(order);
  orders.RemoveMatching(dying);
  EXPECT_EQ(orders.GetCount(), 1u);

  TModularUnitInstance &unit = AddUnit(dying, 0);
  TMessageBufferImpl<TIAKillGameplayMessage> kills;
  TIAKillGameplayMessage throughObject;
  throughObject.Unit = other;
  throughObject.UnitObject = &unit;
  TIAKillGameplayMessage nullObject;
  nullObject.Unit = other;
  kills.Push(throughObject);
  kills.Push(nullObject);
  kills.RemoveMatching(dying);
  ASSERT_EQ(kills.GetCount(), 1u);
  EXPECT_EQ(kills[0].UnitObject, nullptr);

  TMessageBufferImpl<TIACohortActionMessage> cohorts;
  cohorts.Push(TIACohortActionMessage());
  cohorts.RemoveMatching(TModularUnitId());
  EXPECT_EQ(cohorts.GetCount(), 1u);

  // Through the dispatcher: both sets.
  TIACannotAttackTarget cannot;
  cannot.Company = dying;
  Dispatcher.Post(cannot, false);
  Dispatcher.Post(cannot, true);
  Dispatcher.RemoveMessagesConcerning(dying);
  EXPECT_EQ(Dispatcher.GetMessages<TIACannotAttackTarget>().GetCount(), 0u);
  Dispatcher.DeleteCurrentBuffers();
  Dispatcher.Flip();
  EXPECT_EQ(Dispatcher.GetMessages<TIACannotAttackTarget>().GetCount(), 0u);
}

TEST(TypedMessageNames, FortyOneDistinctTokensBuiltOnceAcrossThreads) {
  std::set<std::uint32_t> indices;
  for (std::uint32_t i = 0; i < kMessageTypeNameCount; ++i) {
    const auto kind = static_cast<EMessageTypeName>(i);
    EXPECT_EQ(GetMessageTypeName(kind), TMessageTypeName(GetMessageTypeNameText(kind)));
    indices.insert(GetMessageTypeName(kind).GetIndex());
  }
  EXPECT_EQ(indices.size(), 41u);
  EXPECT_STREQ(GetMessageTypeNameText(EMessageTypeName::CannotAttackTarget),
               "TIACannotAttackTarget");

  std::vector<const TMessageTypeName *> seen(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&seen, t] {
      seen[t] = &GetMessageTypeName(EMessageTypeName::RegroupMergedCompanyMessage);
    });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  for (const TMessageTypeName *token : seen) {
    EXPECT_EQ(token, seen[0]);
    EXPECT_EQ(*token, TMessageTypeName("TIARegroupMergedCompanyMessage"));
  }
}

TEST_F(TypedMessagesTest, EmptyKindSavesItsCountAlone) {
  TMemoryStream stream;
  Dispatcher.SaveMessages<TIASetTeamUnitMessage>(stream);
  EXPECT_EQ(Bytes(stream), TypedMessagesBytes().I32(3).I32(3).I32(4).I32(0).Bytes);
  stream.SetPosition(0);
  EXPECT_TRUE(Dispatcher.LoadMessages<TIASetTeamUnitMessage>(stream));
  EXPECT_EQ(Dispatcher.GetMessages<TIASetTeamUnitMessage>().GetCount(), 0u);
}

TEST_F(TypedMessagesTest, TakeDamageChunkLayoutChecksumAndLoad) {
  AddUnit(TModularUnitId::FromPageAndSlot(1, 2), 9);
  TIATakeDamageMessage damage;
  damage.Target = TModularUnitId::FromPageAndSlot(1, 2);
  damage.Amount = 1.5f;
  damage.DamageKind = 2;
  Dispatcher.Post(damage, false);

  TMemoryStream stream;
  Dispatcher.SaveMessages<TIATakeDamageMessage>(stream);
  const auto messageChunk = TypedMessagesBytes()
                                .I32(3)
                                .I32(0x1d)
                                .I32(9)
                                .I32(0x3fc00000)
                                .I32(2)
                                .U8(0)
                                .I32(2)
                                .I32(8)
                                .I32(0)
                                .I32(0)
                                .Bytes;
  auto expected = TypedMessagesBytes().I32(3).I32(3).I32(4 + 37).I32(1).Bytes;
  expected.insert(expected.end(), messageChunk.begin(), messageChunk.end());
  EXPECT_EQ(Bytes(stream), expected);

  // The checksum form: the 21 field bytes, the nested ones inline.
  TCrcSaveWriter crc;
  damage.FillCrcState(crc);
  const auto fields = TypedMessagesBytes().I32(9).I32(0x3fc00000).I32(2).U8(0).I32(0).I32(0).Bytes;
  ASSERT_EQ(fields.size(), 21u);
  EXPECT_EQ(crc.GetDigest(), ComputeMD5(fields.data(), fields.size()));

  // Loading posts behind the queued message, with two nulls from the nested chunk.
  TIATakeDamageMessage queued;
  queued.Target = TModularUnitId(77);
  Dispatcher.DeleteCurrentBuffers();
  Dispatcher.Post(queued, false);
  stream.SetPosition(0);
  ASSERT_TRUE(Dispatcher.LoadMessages<TIATakeDamageMessage>(stream));
  const auto &loaded = Dispatcher.GetMessages<TIATakeDamageMessage>();
  ASSERT_EQ(loaded.GetCount(), 2u);
  EXPECT_EQ(loaded[0].Target, TModularUnitId(77));
  EXPECT_EQ(loaded[1].Target, TModularUnitId::FromPageAndSlot(1, 2));
  EXPECT_EQ(loaded[1].Amount, 1.5f);
  EXPECT_EQ(loaded[1].DamageKind, 2);
  EXPECT_EQ(loaded[1].SourceTeam, nullptr);
  EXPECT_EQ(loaded[1].SourceDescriptor, nullptr);
}

TEST_F(TypedMessagesTest, DamageSourceRoundTripsAndAVersionOneChunkLoadsNulls) {
  TTeam team(2);
  Saveable.Register(&team);
  ModularTest::RegisteredKind descriptor(31);
  TIATakeDamageMessage damage;
  damage.SourceTeam = &team;
  damage.SourceDescriptor = &descriptor;
  Dispatcher.Post(damage, false);
  TMemoryStream stream;
  Dispatcher.SaveMessages<TIATakeDamageMessage>(stream);
  Dispatcher.DeleteCurrentBuffers();
  stream.SetPosition(0);
  ASSERT_TRUE(Dispatcher.LoadMessages<TIATakeDamageMessage>(stream));
  EXPECT_EQ(Dispatcher.GetMessages<TIATakeDamageMessage>()[0].SourceTeam, &team);
  EXPECT_EQ(Dispatcher.GetMessages<TIATakeDamageMessage>()[0].SourceDescriptor, &descriptor);
  Dispatcher.DeleteCurrentBuffers();

  // A message chunk of version 1 holds no source chunk: the reader does not open one.
  TMemoryStream old;
  const auto bytes = TypedMessagesBytes()
                         .I32(3)
                         .I32(1)
                         .I32(4 + 8 + 13)
                         .I32(1)
                         .I32(1)
                         .I32(13)
                         .I32(0)
                         .I32(0x40000000)
                         .I32(1)
                         .U8(1)
                         .Bytes;
  old.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  old.SetPosition(0);
  ASSERT_TRUE(Dispatcher.LoadMessages<TIATakeDamageMessage>(old));
  const auto &loaded = Dispatcher.GetMessages<TIATakeDamageMessage>();
  ASSERT_EQ(loaded.GetCount(), 1u);
  EXPECT_FALSE(loaded[0].Target.IsValid());
  EXPECT_EQ(loaded[0].Amount, 2.0f);
  EXPECT_TRUE(loaded[0].Flag);
  EXPECT_EQ(loaded[0].SourceTeam, nullptr);
  EXPECT_EQ(loaded[0].SourceDescriptor, nullptr);
  Saveable.Remove(&team);
}

TEST_F(TypedMessagesTest, WreckMessagesAndVanishedUnits) {
  AddUnit(TModularUnitId(5), 21);
  AddUnit(TModularUnitId(6), 22);
  TIAUnloadTransportableFromTransporterWreckMessage first;
  first.Transportable = TModularUnitId(5);
  first.Transporter = TModularUnitId(6);
  TIAUnloadTransportableFromTransporterWreckMessage second;
  second.Transportable = TModularUnitId(6);
  second.Transporter = TModularUnitId(99); // designates no unit any more
  Dispatcher.Post(first, false);
  Dispatcher.Post(second, false);
  TMemoryStream stream;
  Dispatcher.SaveMessages<TIAUnloadTransportableFromTransporterWreckMessage>(stream);
  EXPECT_EQ(Bytes(stream), TypedMessagesBytes()
                               .I32(3)
                               .I32(3)
                               .I32(4 + 2 * 16)
                               .I32(2)
                               .I32(3)
                               .I32(8)
                               .I32(21)
                               .I32(22)
                               .I32(3)
                               .I32(8)
                               .I32(22)
                               .I32(0)
                               .Bytes);
  Dispatcher.DeleteCurrentBuffers();
  stream.SetPosition(0);
  ASSERT_TRUE(Dispatcher.LoadMessages<TIAUnloadTransportableFromTransporterWreckMessage>(stream));
  const auto &loaded = Dispatcher.GetMessages<TIAUnloadTransportableFromTransporterWreckMessage>();
  ASSERT_EQ(loaded.GetCount(), 2u);
  EXPECT_EQ(loaded[0].Transportable, TModularUnitId(5));
  EXPECT_EQ(loaded[1].Transporter.GetHandle(), -1);
}

TEST_F(TypedMessagesTest, AllFiveKindsRoundTripInOrder) {
  AddUnit(TModularUnitId(3), 30);
  TIACompanyStateMachineEventMessage company;
  company.Company = TModularUnitId(3);
  company.Value = 12;
  TIAUnitStateMachineEventMessage unit;
  unit.Unit = TModularUnitId(3);
  unit.EventCode = 2;
  unit.Value = 5;
  unit.Flag = 1;
  TIASetTeamUnitMessage team;
  team.Unit = TModularUnitId(3);
  Dispatcher.Post(company, false);
  Dispatcher.Post(unit, false);
  Dispatcher.Post(team, false);
  TMemoryStream stream;
  Dispatcher.SaveAllMessages(stream);
  Dispatcher.DeleteCurrentBuffers();
  stream.SetPosition(0);
  ASSERT_TRUE(Dispatcher.LoadAllMessages(stream));
  EXPECT_EQ(stream.GetPosition(), stream.GetSize());
  EXPECT_EQ(Dispatcher.GetMessages<TIACompanyStateMachineEventMessage>()[0].Value, 12);
  const auto &units = Dispatcher.GetMessages<TIAUnitStateMachineEventMessage>();
  ASSERT_EQ(units.GetCount(), 1u);
  EXPECT_EQ(units[0].Unit, TModularUnitId(3));
  EXPECT_EQ(units[0].Flag, 1);
  EXPECT_EQ(Dispatcher.GetMessages<TIASetTeamUnitMessage>()[0].Team, nullptr);
}

// Every truncation, byte flip and huge count of a save of the five kinds loads or reports failure
// without reading outside the bytes (the sanitizer run checks the reads).
TEST_F(TypedMessagesTest, RobustnessDamagedSavesLoadOrFail) {
  AddUnit(TModularUnitId(3), 30);
  PostOneOfEachSavedKind();
  TMemoryStream stream;
  Dispatcher.SaveAllMessages(stream);
  Dispatcher.DeleteCurrentBuffers();
  const auto valid = Bytes(stream);

  auto load = [this](const std::vector<unsigned char> &bytes) {
    TMemoryStream damaged;
    if (!bytes.empty()) {
      damaged.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
      damaged.SetPosition(0);
    }
    const bool loaded = Dispatcher.LoadAllMessages(damaged);
    Dispatcher.DeleteCurrentBuffers();
    return loaded;
  };
  EXPECT_TRUE(load(valid));
  for (std::size_t size = 0; size < valid.size(); ++size) {
    EXPECT_FALSE(load(std::vector<unsigned char>(valid.begin(), valid.begin() + size))) << size;
  }
  for (std::size_t i = 0; i < valid.size(); ++i) {
    for (unsigned char flip : {0x01, 0x80, 0xFF}) {
      auto damaged = valid;
      damaged[i] ^= flip;
      load(damaged);
    }
  }
  // A huge count behind a valid header.
  auto huge = TypedMessagesBytes().I32(3).I32(3).I32(4).I32(0x7FFFFFFF).Bytes;
  EXPECT_FALSE(load(huge));
}

// A save whose last kind is damaged posts nothing, not even the kinds read before it.
TEST_F(TypedMessagesTest, ADamagedKindPostsNoKindAtAll) {
  AddUnit(TModularUnitId(3), 30);
  PostOneOfEachSavedKind();
  TMemoryStream stream;
  Dispatcher.SaveAllMessages(stream);
  Dispatcher.DeleteCurrentBuffers();
  auto bytes = Bytes(stream);
  bytes.pop_back();
  TMemoryStream damaged;
  damaged.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  damaged.SetPosition(0);
  EXPECT_FALSE(Dispatcher.LoadAllMessages(damaged));
  EXPECT_EQ(Dispatcher.GetMessages<TIATakeDamageMessage>().GetCount(), 0u);
  EXPECT_EQ(Dispatcher.GetMessages<TIASetTeamUnitMessage>().GetCount(), 0u);
  EXPECT_EQ(Dispatcher.GetMessages<TIACompanyStateMachineEventMessage>().GetCount(), 0u);
}

} // namespace
} // namespace Qelvane::IA

namespace Qelvane::IA {
namespace {

TEST(TypedMessageDescriptor, DataClassCreatesByClassWithItsTwoProperties) {
  RTTI::TMetaClass *meta = TMaskorrMessageDispatcherDescriptor::StaticMetaClass();
  ASSERT_NE(meta->FindProperty("Name"), nullptr);
  ASSERT_NE(meta->FindProperty("GrowSize"), nullptr);
  refptr<RTTI::TBaseClass> object(meta->CreateInstance());
  ASSERT_NE(object.Get(), nullptr);
  auto *descriptor = static_cast<TMaskorrMessageDispatcherDescriptor *>(object.Get());
  EXPECT_EQ(descriptor->GrowSize, 0u);
  EXPECT_EQ(descriptor->Name.GetIndex(), 0u);
}

} // namespace
} // namespace Qelvane::IA

namespace Qelvane::IA {
namespace {

TEST(PendingKills, OneKillPerUnitByTheMergeRules) {
  TModularUnitInstance a(TModularUnitId(1), false), b(TModularUnitId(2), false),
      c(TModularUnitId(3), false);
  TMessageBufferImpl<TIAKillGameplayMessage> gameplay;
  auto kill = [&gameplay](TModularUnitInstance *object, std::int32_t reason) {
    TIAKillGameplayMessage message;
    // The handle decides which unit a kill is for.
    message.Unit = object != nullptr ? object->GetModularUnitId() : TModularUnitId();
    message.UnitObject = nullptr; // a kill without its unit object still names its unit
    message.Reason = reason;
    gameplay.Push(message);
  };
  kill(&a, 10);
  kill(&a, 0);  // replaces: the pending reason 10 >= 0
  kill(&a, 5);  // dropped: 0 < 5
  kill(&b, 0);
  kill(nullptr, 0); // designates no unit
  TMessageBufferImpl<TIAKillLogicMessage> logic;
  TIAKillLogicMessage finalKill;
  finalKill.Unit = TModularUnitId(2); // b already has a gameplay kill: dropped
  logic.Push(finalKill);
  finalKill.Unit = TModularUnitId(3);
  logic.Push(finalKill);

  TPendingKills pending;
  pending.MarkFinished(TModularUnitId(3)); // c was finished earlier in this end of tick
  pending.Merge(gameplay, logic);
  const auto &kills = pending.GetKills();
  ASSERT_EQ(kills.size(), 2u);
  EXPECT_EQ(kills[0].Unit, TModularUnitId(1));
  EXPECT_EQ(kills[0].Reason, 0);
  EXPECT_TRUE(kills[0].Gameplay);
  EXPECT_EQ(kills[1].Unit, TModularUnitId(2));
  EXPECT_TRUE(kills[1].Gameplay);
  (void)c;
}

} // namespace
} // namespace Qelvane::IA
