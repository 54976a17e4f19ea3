// The handle list kept by token messages: adds without doubles, removals that move the last
// entry, the end of units by message kind, its saved form as unit references and damaged saves.
#include "ia/unit/tests/BaseUniteTestSupport.h"

#include "core/files/MemoryStream.h"
#include "core/runtime/MD5Digest.h"
#include "ia/messages/MessageDispatcher.h"
#include "ia/messages/TokenFilter.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/CrcSaveWriter.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"
#include "ia/unit/MessageBasedModularUnitIdList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Qelvane::IA {
namespace {

using namespace UnitTest;
using Message::TMessage;

using IdListAddKind = THiddenIdentifierFor_AddToCompany;
using IdListRemoveKind = THiddenIdentifierFor_RemoveFromCompany;
using IdListKey = THiddenIdentifierFor_Target;

std::vector<std::int32_t> HandlesOf(const TMessageBasedModularUnitIdList &list) {
  std::vector<std::int32_t> handles;
  for (TModularUnitId id : list.GetIds()) {
    handles.push_back(id.GetHandle());
  }
  return handles;
}

class IdList : public UnitWorld {
protected:
  void SetUp() override {
    UnitWorld::SetUp();
    Tokens = std::make_unique<Message::TMessageDispatcher>();
  }
  void TearDown() override {
    Tokens.reset();
    UnitWorld::TearDown();
  }
  std::unique_ptr<TMessageBasedModularUnitIdList> MakeList(bool alsoOnRemoveFromWorld = false) {
    const Message::TTokenTypeFilterConstructor<IdListAddKind> add;
    const Message::TTokenTypeFilterConstructor<IdListRemoveKind> remove;
    return std::make_unique<TMessageBasedModularUnitIdList>(add, remove, IdListKey::kIdentifier,
                                                            alsoOnRemoveFromWorld);
  }
  // A message of the add or remove kind, carrying the handle under the key when given.
  void Post(bool add, std::int32_t handle, bool withKey = true) {
    TMessage message;
    const TModularUnitId company(77);
    message.AppendToken<TModularUnitId>(
        add ? IdListAddKind::kIdentifier : IdListRemoveKind::kIdentifier, company);
    if (withKey) {
      message.AppendToken<TModularUnitId>(IdListKey::kIdentifier, TModularUnitId(handle));
    }
    Tokens->Post(message);
  }
  // A registered unit with a handle.
  TBaseUnite &RegisteredUnit() {
    TBaseUnite &unit = MakeUnit();
    TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::GetInstance();
    const TModularUnitId id = bank->AllocateId(0);
    unit.SetId(id);
    bank->RegisterUnit(id, &unit);
    Registered.push_back(&unit);
    return unit;
  }
  void UnregisterAll() {
    for (TBaseUnite *unit : Registered) {
      TModularUnitIdAllocatorBank::GetInstance()->UnregisterUnit(unit->GetId(), unit);
    }
    Registered.clear();
  }

  std::unique_ptr<Message::TMessageDispatcher> Tokens;
  std::vector<TBaseUnite *> Registered;
};

TEST_F(IdList, AddsOnceAndRemovesByMovingTheLastEntry) {
  auto list = MakeList();
  Post(true, 5);
  Post(true, 8);
  Post(true, 5);
  Post(true, 9);
  Post(true, 3, false);
  EXPECT_EQ(HandlesOf(*list), (std::vector<std::int32_t>{5, 8, 9}))
      << "a listed handle is not added twice; a message without the key changes nothing";
  Post(false, 5);
  EXPECT_EQ(HandlesOf(*list), (std::vector<std::int32_t>{9, 8})) << "the last entry moves up";
  Post(false, 42);
  Post(false, 8, false);
  EXPECT_EQ(HandlesOf(*list), (std::vector<std::int32_t>{9, 8}));
  // The handlers leave with the list: a later message reaches nothing.
  list.reset();
  Post(true, 1);
}

TEST_F(IdList, UnitsEndByKillsAndByRemovalWhenAsked) {
  struct Case {
    EMessageTypeName Kind;
    bool AlsoOnRemove;
    std::vector<std::int32_t> Left;
  };
  const std::vector<Case> cases = {
      {EMessageTypeName::KillLogicMessage, false, {4, 6}},
      {EMessageTypeName::KillGameplayMessage, false, {4, 6}},
      {EMessageTypeName::RemoveUnitFromWorldMessage, false, {4, 5, 6}},
      {EMessageTypeName::RemoveUnitFromWorldMessage, true, {4, 6}},
      {EMessageTypeName::AddUnitToWorldMessage, true, {4, 5, 6}},
      {EMessageTypeName::CreateUniteMessage, true, {4, 5, 6}},
  };
  for (const Case &c : cases) {
    auto list = MakeList(c.AlsoOnRemove);
    Post(true, 4);
    Post(true, 5);
    Post(true, 6);
    list->OnUnitEnd(TModularUnitId(5), c.Kind);
    list->OnUnitEnd(TModularUnitId(99), c.Kind);
    EXPECT_EQ(HandlesOf(*list), c.Left)
        << static_cast<int>(c.Kind) << " " << c.AlsoOnRemove << ": the others keep their order";
  }
}

TEST_F(IdList, SavesHandlesAsUnitReferences) {
  TBaseUnite &a = RegisteredUnit();
  TBaseUnite &b = RegisteredUnit();
  auto list = MakeList();
  Post(true, a.GetId().GetHandle());
  Post(true, TModularUnitId::kNone);
  // A handle that names no unit.
  Post(true, 0x7777);
  Post(true, b.GetId().GetHandle());
  ASSERT_EQ(list->GetIds().size(), 4u);

  TMemoryStream stream;
  {
    TPhysicalSaveWriter physical(stream, kCurrentSaveVersion, nullptr);
    list->FillState(physical);
  }
  const auto *bytes = static_cast<const std::uint8_t *>(stream.GetData());
  // Stream version, chunk header (version, length), count, four references.
  ASSERT_EQ(stream.GetSize(), 4u + 8u + 4u + 16u);
  const std::int32_t expected[5] = {4, static_cast<std::int32_t>(a.GetObjectId()), 0, 0,
                                    static_cast<std::int32_t>(b.GetObjectId())};
  EXPECT_EQ(std::memcmp(bytes + 12, expected, sizeof(expected)), 0);
  std::uint32_t length = 0;
  std::memcpy(&length, bytes + 8, 4);
  EXPECT_EQ(length, 20u);

  // The checksum form feeds the same count and references, without the chunk header.
  TCrcSaveWriter crc;
  list->FillCrcState(crc);
  TCrcSaveWriter plain;
  plain.Write(expected, sizeof(expected));
  EXPECT_EQ(crc.GetDigest(), plain.GetDigest());

  stream.SetPosition(0);
  TPhysicalSaveReader physical(stream, nullptr);
  auto loaded = MakeList();
  ASSERT_TRUE(loaded->LoadState(physical));
  EXPECT_EQ(HandlesOf(*loaded),
            (std::vector<std::int32_t>{a.GetId().GetHandle(), -1, -1, b.GetId().GetHandle()}))
      << "none and gone units read back as -1";
  UnregisterAll();
}

using IdListRobustness = IdList;

TEST_F(IdListRobustness, DamagedSavesLoadOrAreRefusedEmpty) {
  TBaseUnite &a = RegisteredUnit();
  auto list = MakeList();
  Post(true, a.GetId().GetHandle());
  Post(true, TModularUnitId::kNone);
  TMemoryStream saved;
  {
    TPhysicalSaveWriter physical(saved, kCurrentSaveVersion, nullptr);
    list->FillState(physical);
  }
  const auto *data = static_cast<const std::uint8_t *>(saved.GetData());
  const std::vector<std::uint8_t> bytes(data, data + saved.GetSize());
  auto load = [](const std::vector<std::uint8_t> &input, TMessageBasedModularUnitIdList &target) {
    TMemoryStream stream;
    stream.Write(input.data(), static_cast<std::uint32_t>(input.size()));
    stream.SetPosition(0);
    TPhysicalSaveReader physical(stream, nullptr);
    return target.LoadState(physical);
  };
  for (std::size_t cut = 4; cut < bytes.size(); ++cut) {
    auto target = MakeList();
    Post(true, 3);
    EXPECT_FALSE(load(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut), *target))
        << cut;
    EXPECT_TRUE(target->GetIds().empty()) << cut;
  }
  for (std::size_t at = 4; at < bytes.size(); ++at) {
    std::vector<std::uint8_t> damaged = bytes;
    damaged[at] ^= 0xA5;
    auto target = MakeList();
    if (load(damaged, *target)) {
      EXPECT_LE(target->GetIds().size(), 2u) << at;
    } else {
      EXPECT_TRUE(target->GetIds().empty()) << at;
    }
  }
  // A count far beyond the bytes is refused before anything is reserved.
  std::vector<std::uint8_t> huge = bytes;
  const std::int32_t count = 0x7FFFFFF0;
  std::memcpy(huge.data() + 12, &count, 4);
  auto target = MakeList();
  EXPECT_FALSE(load(huge, *target));
  UnregisterAll();
}

} // namespace
} // namespace Qelvane::IA
