// The unit identifier bank: handles, slot reuse, resolving, the iteration order of a page and
// walks that defer registrations and removals, the data that sizes the bank, handle save forms.
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "core/files/MemoryStream.h"
#include "core/runtime/Exception.h"
#include "core/testsupport/DebugOutputCapture.h"
#include "ia/data/Networkable.h"
#include "ia/data/WorldDatabases.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"
#include "ia/unit/tests/UnitTestData.h"
#include "reflection/rtti/MetaClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Qelvane::IA {
namespace {

// A new reflected object of the class.
template <class T> refptr<T> BankTestObject() {
  return refptr<T>(static_cast<T *>(T::StaticMetaClass()->CreateInstance()));
}

// A unit that carries a saveable id when given one (no database is involved).
std::unique_ptr<TModularUnitInstance> BankTestUnit(TModularUnitId id, std::int32_t saveableId) {
  auto unit = std::make_unique<TModularUnitInstance>(id, false);
  unit->SetObjectId(saveableId);
  return unit;
}

std::vector<std::int32_t> BankTestIds(const TModularUnitIdAllocatorBank::TPage &page) {
  std::vector<std::int32_t> ids;
  for (TModularUnitId id : page.Ids) {
    ids.push_back(id.GetHandle());
  }
  return ids;
}

class UnitIdBank : public testing::Test {
protected:
  void SetUp() override { Bank = TModularUnitIdAllocatorBank::Create(nullptr); }
  void TearDown() override { TModularUnitIdAllocatorBank::Destroy(); }

  const TModularUnitIdAllocatorBank::TPage &Page(std::uint16_t page = 0) const {
    return Bank->GetPage(page);
  }
  // A registered unit on page 0.
  TModularUnitInstance *Add(std::int32_t saveableId) {
    const TModularUnitId id = Bank->AllocateId(0);
    Units.push_back(BankTestUnit(id, saveableId));
    Bank->RegisterUnit(id, Units.back().get());
    return Units.back().get();
  }

  TModularUnitIdAllocatorBank *Bank = nullptr;
  std::vector<std::unique_ptr<TModularUnitInstance>> Units;
};

TEST(UnitIdHandle, SlotInTheLowHalfPageInTheHighHalf) {
  EXPECT_EQ(TModularUnitId(3, 2).GetHandle(), 131075);
  EXPECT_EQ(TModularUnitId(3, 2).GetPage(), 2);
  EXPECT_EQ(TModularUnitId(3, 2).GetSlot(), 3);
  EXPECT_EQ(TModularUnitId().GetHandle(), -1);
  TModularUnitId id(7, 0);
  id.Reset();
  EXPECT_FALSE(id.IsValid());
}

TEST_F(UnitIdBank, WithoutDataOnePageGrowingByTen) {
  EXPECT_EQ(Bank->GetPageCount(), 1);
  EXPECT_EQ(Bank->GetDescriptor(), nullptr);
  EXPECT_EQ(Page().PageIndex, 0);
  EXPECT_EQ(Page().GrowSize, 10);
  EXPECT_EQ(GetWorldDatabases().Units, Bank);
  EXPECT_THROW(TModularUnitIdAllocatorBank::Create(nullptr), EException);
}

TEST_F(UnitIdBank, PagesGrowByTheGrowSizeAndReuseTheLowestFreeSlot) {
  EXPECT_EQ(Bank->AllocateId(0), TModularUnitId(0, 0));
  EXPECT_EQ(Page().Used.size(), 10u);
  for (std::uint32_t slot = 1; slot < 10; ++slot) {
    EXPECT_EQ(Bank->AllocateId(0).GetSlot(), slot);
  }
  EXPECT_EQ(Page().Used.size(), 10u);
  EXPECT_EQ(Bank->AllocateId(0).GetSlot(), 10);
  EXPECT_EQ(Page().Used.size(), 20u);

  TModularUnitId third(3, 0);
  Bank->ReleaseId(third);
  EXPECT_FALSE(third.IsValid());
  EXPECT_EQ(Bank->AllocateId(0), TModularUnitId(3, 0));
  EXPECT_EQ(Bank->AllocateId(0).GetSlot(), 11);
}

TEST_F(UnitIdBank, MissingPagesAndFullPagesThrow) {
  EXPECT_THROW(Bank->AllocateId(1), EException);
  EXPECT_THROW(Bank->RegisterUnit(TModularUnitId(0, 1), nullptr), EException);
  EXPECT_THROW(Bank->RegisterUnit(TModularUnitId(), nullptr), EException);
  for (std::uint32_t i = 0; i < TModularUnitIdAllocatorBank::kSlotsPerPage; ++i) {
    ASSERT_EQ(Bank->AllocateId(0).GetSlot(), i);
  }
  EXPECT_EQ(Page().Used.size(), TModularUnitIdAllocatorBank::kSlotsPerPage);
  EXPECT_THROW(Bank->AllocateId(0), EException);
  TModularUnitId freed(40000, 0);
  Bank->ReleaseId(freed);
  EXPECT_EQ(Bank->AllocateId(0).GetSlot(), 40000);
}

TEST_F(UnitIdBank, ResolveAnswersNullOutsideTheTableAndForUnboundSlots) {
  TModularUnitInstance *unit = Add(0);
  const TModularUnitId id = unit->GetModularUnitId();
  EXPECT_EQ(Bank->Resolve(id), unit);
  EXPECT_EQ(id.GetUnit(), unit);
  // The unit table grew by the grow size past the slot: 10 entries.
  EXPECT_EQ(Page().Objects.size(), 10u);
  EXPECT_EQ(Bank->Resolve(TModularUnitId(9, 0)), nullptr);
  EXPECT_EQ(Bank->Resolve(TModularUnitId(10, 0)), nullptr);
  EXPECT_EQ(Bank->Resolve(TModularUnitId()), nullptr);
  EXPECT_EQ(Bank->Resolve(TModularUnitId(0, 1)), nullptr);
  const TModularUnitId reserved = Bank->AllocateId(0);
  EXPECT_EQ(Bank->Resolve(reserved), nullptr);
  Bank->UnregisterUnit(id, unit);
  EXPECT_EQ(Bank->Resolve(id), nullptr);
  EXPECT_TRUE(Page().Ids.empty());
}

TEST_F(UnitIdBank, ASlotPastAFiveEntryTableResolvesNull) {
  auto descriptor = BankTestObject<TModularUnitIdAllocatorBankDescriptor>();
  descriptor->GrowSize = 5;
  descriptor->AllocatorCount = 1;
  TModularUnitIdAllocatorBank::Destroy();
  Bank = TModularUnitIdAllocatorBank::Create(descriptor.Get());
  TModularUnitInstance *unit = Add(0);
  ASSERT_EQ(Page().Objects.size(), 5u);
  EXPECT_EQ(TModularUnitId(4, 0).GetUnit(), nullptr);
  EXPECT_EQ(TModularUnitId(5, 0).GetUnit(), nullptr);
  EXPECT_EQ(TModularUnitId(0, 0).GetUnit(), unit);
}

TEST_F(UnitIdBank, UnitsWithASaveableIdComeFirstInRegistrationOrder) {
  Add(0);  // slot 0
  Add(11); // slot 1
  Add(0);  // slot 2
  Add(12); // slot 3
  Add(0);  // slot 4
  EXPECT_EQ(BankTestIds(Page()), (std::vector<std::int32_t>{1, 3, 0, 2, 4}));
  EXPECT_EQ(Page().NetworkableCount, 2);

  // Without a saveable id the last entry takes the removed one's place.
  Bank->UnregisterUnit(Units[0]->GetModularUnitId(), Units[0].get());
  EXPECT_EQ(BankTestIds(Page()), (std::vector<std::int32_t>{1, 3, 4, 2}));
  // With one the order of the others is kept.
  Bank->UnregisterUnit(Units[1]->GetModularUnitId(), Units[1].get());
  EXPECT_EQ(BankTestIds(Page()), (std::vector<std::int32_t>{3, 4, 2}));
  EXPECT_EQ(Page().NetworkableCount, 1);
  // A handle the page does not hold changes nothing.
  Bank->UnregisterUnit(Units[1]->GetModularUnitId(), Units[1].get());
  Bank->UnregisterUnit(Units[0]->GetModularUnitId(), Units[0].get());
  EXPECT_EQ(BankTestIds(Page()), (std::vector<std::int32_t>{3, 4, 2}));
  EXPECT_EQ(Page().NetworkableCount, 1);
}

TEST_F(UnitIdBank, RegistrationsUnderNestedWalksJoinWhenTheOuterWalkEnds) {
  Add(21);
  Add(0);
  {
    TUnitPageSnapshot outer(0);
    TModularUnitInstance *networkable = nullptr;
    TModularUnitInstance *plain = nullptr;
    {
      TUnitPageSnapshot inner(0);
      networkable = Add(22);
      plain = Add(0);
      EXPECT_EQ(inner.GetCount(), 2u);
    }
    // The inner walk's end leaves them pending.
    EXPECT_EQ(Page().Pending.size(), 2u);
    EXPECT_EQ(BankTestIds(Page()), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(outer.GetCount(), 2u);
    // Pending units resolve already.
    EXPECT_EQ(Bank->Resolve(networkable->GetModularUnitId()), networkable);
    EXPECT_EQ(Bank->Resolve(plain->GetModularUnitId()), plain);
  }
  EXPECT_TRUE(Page().Pending.empty());
  EXPECT_EQ(BankTestIds(Page()), (std::vector<std::int32_t>{0, 2, 1, 3}));
  EXPECT_EQ(Page().NetworkableCount, 2);
}

TEST_F(UnitIdBank, UnregisteringAPendingHandleLeavesTheOrderAlone) {
  Add(31);
  {
    TUnitPageSnapshot walk(0);
    TModularUnitInstance *pending = Add(32);
    Bank->UnregisterUnit(pending->GetModularUnitId(), pending);
    EXPECT_TRUE(Page().Pending.empty());
    EXPECT_EQ(Bank->Resolve(pending->GetModularUnitId()), nullptr);
  }
  EXPECT_EQ(BankTestIds(Page()), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(Page().NetworkableCount, 1);
}

// A removal under an open walk would shift the entries the walk points at; it waits for the
// walk's end, which applies removals before registrations.
TEST_F(UnitIdBank, RemovalsUnderAWalkWaitForItsEnd) {
  Add(41); // slot 0
  Add(42); // slot 1
  Add(0);  // slot 2
  Add(0);  // slot 3
  {
    TUnitPageSnapshot walk(0);
    std::vector<std::int32_t> seen;
    for (TModularUnitId id : walk) {
      seen.push_back(id.GetHandle());
      if (id.GetSlot() == 0) {
        Bank->UnregisterUnit(Units[0]->GetModularUnitId(), Units[0].get());
        Bank->UnregisterUnit(Units[2]->GetModularUnitId(), Units[2].get());
        // The freed slot comes back within the walk and registers again.
        TModularUnitId freed = Units[2]->GetModularUnitId();
        Bank->ReleaseId(freed);
        ASSERT_EQ(Add(43)->GetModularUnitId(), TModularUnitId(2, 0));
      }
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(Bank->Resolve(TModularUnitId(0, 0)), nullptr);
    EXPECT_EQ(Page().NetworkableCount, 2);
  }
  EXPECT_EQ(BankTestIds(Page()), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(Page().NetworkableCount, 2);
  EXPECT_EQ(Bank->Resolve(TModularUnitId(2, 0)), Units.back().get());
}

TEST_F(UnitIdBank, AWalkOfAMissingPageIsEmpty) {
  Add(0);
  TUnitPageSnapshot walk(3);
  EXPECT_EQ(walk.GetCount(), 0u);
  EXPECT_EQ(Page().LockCount, 0);
}

TEST(UnitIdBankData, OutOfRangeSettingsAreReportedAndClamped) {
  struct TCase {
    std::int32_t Count;
    std::int32_t Grow;
    std::int32_t ExpectedCount;
    std::int32_t ExpectedGrow;
    std::size_t Messages;
  };
  const TCase cases[] = {
      {2, 10, 2, 10, 0}, {0, 10, 1, 10, 1},         {12, 10, 8, 10, 1},
      {-3, 0, 1, 1, 2},  {8, 100000, 8, 0xFFFF, 1},
  };
  for (const TCase &c : cases) {
    auto descriptor = BankTestObject<TModularUnitIdAllocatorBankDescriptor>();
    descriptor->AllocatorCount = c.Count;
    descriptor->GrowSize = c.Grow;
    TestSupport::DebugOutputCapture output;
    TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::Create(descriptor.Get());
    EXPECT_EQ(bank->GetPageCount(), c.ExpectedCount) << c.Count;
    EXPECT_EQ(bank->GetPage(0).GrowSize, c.ExpectedGrow) << c.Grow;
    EXPECT_EQ(bank->GetPage(static_cast<std::uint16_t>(c.ExpectedCount - 1)).PageIndex,
              c.ExpectedCount - 1);
    EXPECT_EQ(output.Count(TModularUnitIdAllocatorBank::kDescriptorName), c.Messages);
    TModularUnitIdAllocatorBank::Destroy();
    EXPECT_EQ(TModularUnitIdAllocatorBank::GetInstance(), nullptr);
    EXPECT_EQ(GetWorldDatabases().Units, nullptr);
  }
}

TEST(UnitIdBankData, TheGameDataGivesTwoPagesGrowingByTen) {
  UnitTest::UnitTestData data("Gameplay/World");
  ASSERT_TRUE(data.IsLoaded());
  TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::Create();
  ASSERT_NE(bank->GetDescriptor(), nullptr);
  EXPECT_EQ(bank->GetPageCount(), 2);
  EXPECT_EQ(bank->GetPage(1).PageIndex, 1);
  EXPECT_EQ(bank->GetPage(1).GrowSize, 10);
  EXPECT_EQ(bank->AllocateId(1), TModularUnitId(0, 1));
  EXPECT_EQ(bank->GetPage(1).Used.size(), 10u);
  TModularUnitIdAllocatorBank::Destroy();
}

TEST_F(UnitIdBank, SavedHandlesTravelAsSaveableIds) {
  TNetworkableDatabase units;
  TWorldDatabases databases = GetWorldDatabases();
  databases.Networkable = &units;
  SetWorldDatabases(databases);
  TModularUnitInstance *unit = Add(0);
  units.Register(unit);
  const std::int32_t saveableId = unit->GetObjectId();
  ASSERT_NE(saveableId, 0);
  const TModularUnitId id = unit->GetModularUnitId();

  TMemoryStream stream;
  id.FillState(stream);
  TModularUnitId().FillState(stream);
  {
    TPhysicalSaveWriter physical(stream, kCurrentSaveVersion, nullptr);
    id.FillState(physical);
    TChunkSaveWriter chunk(physical);
    id.FillState(chunk);
  }
  stream.SetPosition(0);
  TModularUnitId loaded;
  loaded.LoadState(stream);
  EXPECT_EQ(loaded, id);
  loaded.LoadState(stream);
  EXPECT_FALSE(loaded.IsValid());
  {
    TPhysicalSaveReader physical(stream, nullptr);
    TModularUnitId fromPhysical;
    fromPhysical.LoadState(physical);
    EXPECT_EQ(fromPhysical, id);
    TChunkSaveReader chunk(physical);
    TModularUnitId fromChunk;
    fromChunk.LoadState(chunk);
    EXPECT_EQ(fromChunk, id);
  }

  // A unit that is gone is written as 0 and loads back as -1.
  Bank->UnregisterUnit(id, unit);
  TMemoryStream gone;
  {
    TPhysicalSaveWriter physical(gone, kCurrentSaveVersion, nullptr);
    TChunkSaveWriter chunk(physical);
    id.FillState(chunk);
  }
  const auto *bytes = static_cast<const std::uint8_t *>(gone.GetData());
  EXPECT_EQ(std::vector<std::uint8_t>(bytes + gone.GetSize() - 4, bytes + gone.GetSize()),
            (std::vector<std::uint8_t>{0, 0, 0, 0}));
  gone.SetPosition(0);
  TPhysicalSaveReader physical(gone, nullptr);
  TChunkSaveReader chunk(physical);
  TModularUnitId fromChunk(5, 0);
  fromChunk.LoadState(chunk);
  EXPECT_FALSE(fromChunk.IsValid());

  units.Unregister(unit);
  databases.Networkable = nullptr;
  SetWorldDatabases(databases);
}

} // namespace
} // namespace Qelvane::IA
