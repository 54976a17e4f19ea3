// The framework of modular units: the order of a kind's modules after loading (the order units
// make, activate and save them in), the registry of kinds by id, and the maps' key hash.
#include "core/files/MemoryStream.h"
#include "core/runtime/HashWrap.h"
#include "ia/modular/tests/ModularTestSupport.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/ModularUnitIdAllocatorBankDescriptor.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

using namespace ModularTest;

// The stages of the unit's modules in map order, then in activation order, then the leaf
// indices of its creation record mapped back to stages.
struct FrameworkOrders {
  std::vector<int> Made;
  std::vector<int> Active;
  std::vector<int> Saved;
};

FrameworkOrders FrameworkOrdersOf(const TModularUnitDescriptor &kind, TModularUnitInstance &unit) {
  FrameworkOrders orders;
  for (const auto &entry : unit.GetModules()) {
    orders.Made.push_back(entry.second->GetDescriptor()->InitStage);
  }
  for (TModuleInstance *module : unit.GetActiveModules()) {
    orders.Active.push_back(module->GetDescriptor()->InitStage);
  }
  TMemoryStream record;
  unit.GetModuleCreationInfo(record);
  record.SetPosition(5);
  for (std::uint32_t i = 0; i < unit.GetModules().size(); ++i) {
    std::int32_t index = -1;
    record.Read(&index, sizeof(index));
    orders.Saved.push_back(kind.GetModuleEntryAt(std::uint32_t(index)).second->InitStage);
  }
  return orders;
}

TEST(ModularUnitFramework, ModulesFollowInitStageInCreationActivationAndSaves) {
  KindsData data;
  ASSERT_TRUE(data.Loaded);
  TModularUnitDescriptor *kind = data.Named<TModularUnitDescriptor>("StagedKind");
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->WorldIndex, 1u);
  TUnitCreationParameters params;
  UnitHolder unit(CreateUnit(*kind, TModularUnitId(0u, 1u), params));
  ASSERT_NE(unit.Unit, nullptr);
  unit->AddToWorld(2);
  const FrameworkOrders orders = FrameworkOrdersOf(*kind, *unit.Unit);
  EXPECT_EQ(orders.Made, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(orders.Active, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(orders.Saved, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(unit->FindModule(TModuleNameToken("First"))->GetDescriptor()->InitStage, 1);
}

TEST(ModularUnitFramework, EqualStagesKeepTheDataOrderInLongLists) {
  KindsData data;
  ASSERT_TRUE(data.Loaded);
  const TModularUnitDescriptor *kind = data.Named<TModularUnitDescriptor>("FortyModulesKind");
  ASSERT_NE(kind, nullptr);
  ASSERT_EQ(kind->Modules.size(), 40u);
  // The data lists M00 (stage 2), M01 (stage 1), M02 (stage 2)...: odd names first, then even.
  std::vector<std::string> expected;
  for (int parity : {1, 0}) {
    for (int i = parity; i < 40; i += 2) {
      expected.push_back((i < 10 ? "M0" : "M") + std::to_string(i));
    }
  }
  std::vector<std::string> names;
  for (const TModuleEntry &entry : kind->Modules) {
    names.push_back(entry.first.c_str());
  }
  EXPECT_EQ(names, expected);
}

TEST(ModularUnitFramework, FirstKindLoadedKeepsItsIdUntilItIsDestroyed) {
  refptr<TModularUnitDescriptor> first = NewData<TModularUnitDescriptor>();
  refptr<TModularUnitDescriptor> second = NewData<TModularUnitDescriptor>();
  first->DescriptorId = 7;
  second->DescriptorId = 7;
  EXPECT_EQ(TModularUnitDescriptor::GetFromID(7), nullptr) << "kinds register when loaded";
  first->CallQelLoaded(nullptr);
  second->CallQelLoaded(nullptr);
  EXPECT_EQ(TModularUnitDescriptor::GetFromID(7), first.Get());
  second = nullptr;
  EXPECT_EQ(TModularUnitDescriptor::GetFromID(7), first.Get());
  first = nullptr;
  EXPECT_EQ(TModularUnitDescriptor::GetFromID(7), nullptr);
  refptr<TModularUnitDescriptor> none = NewData<TModularUnitDescriptor>();
  none->CallQelLoaded(nullptr);
  EXPECT_EQ(TModularUnitDescriptor::GetFromID(0), nullptr) << "id 0 is never registered";
  EXPECT_EQ(TModularUnitDescriptor::GetDescriptorId(nullptr), 0u);
}

TEST(ModularUnitFramework, MapsHashKeysWithTheIntegerHash) {
  EXPECT_EQ(HashWrap::HashInteger32(7), 0x2ba5c2b1u);
  EXPECT_EQ(HashWrap::default_hash<TModuleNameToken>()(TModuleNameToken::FromIndex(7)), 0x2ba5c2b1u);
  EXPECT_EQ(TModularUnitId(3u, 2u).GetHandle(), 131075);
}

TEST(ModularUnitFramework, HandlesResolveToUnitsBaseUnitsAndNetworkableIds) {
  refptr<TModularUnitIdAllocatorBankDescriptor> pages =
      NewData<TModularUnitIdAllocatorBankDescriptor>();
  pages->AllocatorCount = 1;
  pages->GrowSize = 5;
  TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::Create(pages.Get());
  const TModularUnitId plainId = bank->AllocateId(0);
  const TModularUnitId baseId = bank->AllocateId(0);
  TModularUnitInstance plain(plainId, 42);
  plain.SetBaseUnitFlag(0);
  TModularUnitInstance base(baseId, false);
  bank->RegisterUnit(plainId, &plain);
  bank->RegisterUnit(baseId, &base);
  EXPECT_EQ(plainId.GetUnit(), &plain);
  EXPECT_EQ(plainId.GetBaseUnit(), nullptr);
  EXPECT_EQ(baseId.GetBaseUnit(), &base);
  EXPECT_EQ(TModularUnitId(5u, 0u).GetUnit(), nullptr) << "slot 5 of a page of 5 entries";
  evector<std::int32_t> ids;
  const TModularUnitId handles[] = {baseId, plainId, TModularUnitId(), TModularUnitId(5u, 0u)};
  TModularUnitId::CollectNetworkableIds(handles, ids);
  EXPECT_EQ(ids, (evector<std::int32_t>{42}));
  bank->UnregisterUnit(plainId, &plain);
  bank->UnregisterUnit(baseId, &base);
  TModularUnitIdAllocatorBank::Destroy();
}

TEST(ModularUnitFramework, KindModuleLookUpTakesTheFirstEntryAndSelectorsWithoutLeavesAnswerNull) {
  KindsData data;
  ASSERT_TRUE(data.Loaded);
  const TModularUnitDescriptor *selectors = data.Named<TModularUnitDescriptor>("SelectorKind");
  const TModularUnitDescriptor *empty = data.Named<TModularUnitDescriptor>("EmptySelectorKind");
  ASSERT_NE(selectors, nullptr);
  ASSERT_NE(empty, nullptr);
  // The selector's module reads as its default.
  EXPECT_EQ(selectors->GetModuleDescriptor(TModuleNameToken("Chosen"))->InitStage, 20);
  EXPECT_TRUE(selectors->HasModule(TModuleNameToken("Plain")));
  EXPECT_FALSE(selectors->HasModule(TModuleNameToken("Absent")));
  EXPECT_FALSE(empty->HasModule(TModuleNameToken("Nothing")));

  Strings log;
  RecordingKind kind;
  kind.Add("Twice", refptr<TModuleDescriptor>(new RecordingDescriptor("first", log)));
  kind.Add("Twice", refptr<TModuleDescriptor>(new RecordingDescriptor("second", log)));
  EXPECT_EQ(kind.GetModuleDescriptor(TModuleNameToken("Twice")), kind.Modules[0].second.Get());
}

} // namespace
} // namespace Qelvane::IA
