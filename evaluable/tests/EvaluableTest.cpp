#include "evaluable/Evaluable.h"
#include "evaluable/EvaluableMemory.h"
#include "evaluable/GlobalEvaluableCache.h"
#include "evaluable/tests/EvaluableTestNodes.h"
#include "evaluable/tests/EvaluableTestSupport.h"
#include "reflection/rtti/Atom.h"
#include "reflection/rtti/MetaClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Qelvane::Evaluable {
namespace {

using namespace TestSupport;

refptr<TEvaluable> EvaluableLeaf() {
  return refptr<TEvaluable>(new TEvaluableTestLeaf());
}
refptr<TEvaluable> EvaluablePair(const refptr<TEvaluable> &a, const refptr<TEvaluable> &b) {
  return refptr<TEvaluable>(new TEvaluableTestPair(a.Get(), b.Get()));
}
refptr<TEvaluable> EvaluableAlias() {
  return refptr<TEvaluable>(new TEvaluableTestAlias());
}
std::vector<TEvaluable *> EvaluableDependencies(TEvaluable &node) {
  std::uint32_t count = 0;
  TEvaluable *const *items = node.GetDependencies(count);
  return std::vector<TEvaluable *>(items, items + count);
}

TEST(EvaluableDependencies, LeavesAndIndependentParentsShareTheOneEmptyList) {
  const refptr<TEvaluable> a = EvaluableLeaf(), b = EvaluableLeaf();
  const refptr<TEvaluable> parent = EvaluablePair(a, b);
  parent->CallQelLoaded(nullptr);
  TRebindableDependencyList *empty = TEmptyDependencyContainer::GetEmptyList();
  EXPECT_EQ(parent->GetDependencyList(), empty);
  EXPECT_EQ(a->GetDependencyList(), empty);
  EXPECT_TRUE(empty->IsEmpty());
  EXPECT_FALSE(parent->DependsOnBindings());
}

TEST(EvaluableDependencies, AliasListsAreSharedMergedInAddressOrderAndDistinct) {
  const refptr<TEvaluable> x = EvaluableAlias(), y = EvaluableAlias(), leaf = EvaluableLeaf();
  EXPECT_TRUE(x->IsRebindable());
  EXPECT_FALSE(leaf->IsRebindable());
  EXPECT_EQ(EvaluableDependencies(*x), std::vector<TEvaluable *>{x.Get()});

  // One dependent child: its list object is shared, not copied.
  const refptr<TEvaluable> one = EvaluablePair(x, leaf);
  one->CallQelLoaded(nullptr);
  EXPECT_EQ(one->GetDependencyList(), x->GetDependencyList());
  EXPECT_TRUE(one->DependsOnBindings());

  // Two aliases: a new list, ascending addresses, whatever the child order.
  TEvaluable *low = x.Get() < y.Get() ? x.Get() : y.Get();
  TEvaluable *high = x.Get() < y.Get() ? y.Get() : x.Get();
  const refptr<TEvaluable> two = EvaluablePair(refptr<TEvaluable>(high), refptr<TEvaluable>(low));
  EXPECT_EQ(EvaluableDependencies(*two), (std::vector<TEvaluable *>{low, high}));
  EXPECT_NE(two->GetDependencyList(), x->GetDependencyList());

  // The same alias reached through both children is listed once.
  const refptr<TEvaluable> twice = EvaluablePair(two, x);
  EXPECT_EQ(EvaluableDependencies(*twice), (std::vector<TEvaluable *>{low, high}));
}

TEST(EvaluableDependencies, DestroyedNodesReleaseTheirChildrenAndGiveStorageToTheirOwnClass) {
  const refptr<TEvaluable> shared = EvaluableLeaf();
  const std::int32_t leaves = TEvaluableTestLeaf::StaticMetaClass()->GetLiveInstanceCount();
  const std::int32_t pairs = TEvaluableTestPair::StaticMetaClass()->GetLiveInstanceCount();
  refptr<TEvaluable> holder = EvaluablePair(shared, EvaluableLeaf());
  EXPECT_EQ(TEvaluableTestPair::StaticMetaClass()->GetLiveInstanceCount(), pairs + 1);
  const std::int32_t held = shared->GetStrongCount();
  holder = nullptr;
  EXPECT_EQ(shared->GetStrongCount(), held - 1);
  EXPECT_EQ(TEvaluableTestPair::StaticMetaClass()->GetLiveInstanceCount(), pairs);
  EXPECT_EQ(TEvaluableTestLeaf::StaticMetaClass()->GetLiveInstanceCount(), leaves);
}

class EvaluableRecordingVisitor final : public TEvaluableVisitorConstOrNot<1> {
public:
  void VisitConst(const TEvaluable *node) override { Seen.push_back(node); }
  std::vector<const TEvaluable *> Seen;
};

TEST(EvaluableDependencies, VisitTreeGoesPreOrderDepthFirst) {
  const refptr<TEvaluable> a = EvaluableLeaf(), b = EvaluableAlias(), c = EvaluableLeaf();
  const refptr<TEvaluable> inner = EvaluablePair(a, b);
  const refptr<TEvaluable> root = EvaluablePair(inner, c);
  EvaluableRecordingVisitor visitor;
  root->VisitTree(visitor);
  EXPECT_EQ(visitor.Seen,
            (std::vector<const TEvaluable *>{root.Get(), inner.Get(), a.Get(), b.Get(), c.Get()}));
}

// The per-node typed-form cache against a live global cache (for its generation).
class EvaluableTypedForms : public LevelsAndResultServicesTest {
protected:
  void SetUp() override {
    LevelsAndResultServicesTest::SetUp();
    Cache = std::make_unique<TGlobalEvaluableCache>();
  }
  void TearDown() override {
    Cache.reset();
    LevelsAndResultServicesTest::TearDown();
  }

  std::unique_ptr<TGlobalEvaluableCache> Cache;
  TTypedTestNodeA Plain, Other;
  TTypedTestNodeA Random{{}, true};
};

TEST_F(EvaluableTypedForms, ContextFreeFormsFillEverySlotAndDependentOnesTheirOwn) {
  TEvaluableTestLeaf leaf;
  EXPECT_EQ(leaf.FindTypedForm(5, 0, false), nullptr);
  leaf.StoreTypedForm(5, 1, &Plain);
  for (std::uint32_t slot = 0; slot < TTypedFormCache::SlotCount; ++slot) {
    EXPECT_EQ(leaf.FindTypedForm(5, slot, false), &Plain) << slot;
  }
  leaf.StoreTypedForm(-1, 2, &Random);
  EXPECT_EQ(leaf.FindTypedForm(-1, 2, false), &Random);
  EXPECT_EQ(leaf.FindTypedForm(-1, 1, false), nullptr);
  // -1 is kept as the byte 0xFF.
  EXPECT_EQ(leaf.GetTypedFormCache().GetEntries()[1].GetKey(), 0xFF);
}

TEST_F(EvaluableTypedForms, StaleEntryMissesAndIsResetKeepingItsKey) {
  TEvaluableTestLeaf leaf;
  leaf.StoreTypedForm(5, 0, &Plain);
  Cache->Clear();
  EXPECT_EQ(leaf.FindTypedForm(5, 0, false), nullptr);
  const TEvaluableMiniCache &entry = leaf.GetTypedFormCache().GetEntries()[0];
  EXPECT_EQ(entry.GetKey(), 5);
  EXPECT_EQ(entry.GetStamp(), TGlobalEvaluableCache::GetGeneration() & 0xFFFFFF);
  EXPECT_EQ(entry.Slots[1], nullptr);
  EXPECT_EQ(leaf.GetTypedFormCache().GetEntryCount(), 1u);
}

TEST_F(EvaluableTypedForms, StoringIntoAHeldSlotLinksTwinsAndKeepsTheHeldForm) {
  TEvaluableTestLeaf leaf;
  leaf.StoreTypedForm(5, 0, &Plain);
  leaf.StoreTypedForm(5, 0, &Other);
  EXPECT_EQ(Plain.GetTwin(), &Other);
  EXPECT_EQ(Other.GetTwin(), &Plain);
  EXPECT_EQ(Plain.GetFlags() & 0x48, 0x48);
  EXPECT_EQ(leaf.GetTypedFormCache().GetEntries()[0].Slots[0], &Plain);
  // The held form is now a substitute: a plain lookup gets the form it stands in for, a
  // statifying one the substitute itself.
  EXPECT_EQ(leaf.FindTypedForm(5, 0, false), &Other);
  EXPECT_EQ(leaf.FindTypedForm(5, 0, true), &Plain);
}

TEST_F(EvaluableTypedForms, GrowsIntoTheHeapAfterFourAndStopsCachingAtFifteen) {
  const std::int64_t before = GetEvaluableMemoryBytes();
  {
    TEvaluableTestLeaf leaf;
    for (std::int32_t key = 0; key < 4; ++key) {
      leaf.StoreTypedForm(key, 0, &Plain);
    }
    EXPECT_EQ(GetEvaluableMemoryBytes() - before, 4 * 32);
    leaf.StoreTypedForm(4, 0, &Plain);
    EXPECT_EQ(GetEvaluableMemoryBytes() - before, 5 * 32);
    EXPECT_EQ(leaf.GetTypedFormCache().GetWord() & 15u, 5u);
    for (std::int32_t key = 5; key < 16; ++key) {
      leaf.StoreTypedForm(key, 0, &Plain);
    }
    EXPECT_EQ(leaf.GetTypedFormCache().GetEntryCount(), 15u);
    EXPECT_EQ(leaf.FindTypedForm(14, 0, false), &Plain);
    EXPECT_EQ(leaf.FindTypedForm(15, 0, false), nullptr);
  }
  EXPECT_EQ(GetEvaluableMemoryBytes(), before);
}

TEST_F(EvaluableTypedForms, RefreshKeepsMarkedFormsOrTheirMarkedTwins) {
  TEvaluableTestLeaf leaf;
  TTypedTestNodeA twin;
  TAbstractTypedEvaluable::LinkTwins(Other, twin);
  twin.Mark();
  leaf.StoreTypedForm(1, 0, &Random);
  leaf.StoreTypedForm(2, 0, &Other);
  leaf.StoreTypedForm(3, 0, &Plain);
  Plain.Mark();
  for (std::int32_t key = 1; key <= 3; ++key) {
    leaf.RefreshTypedFormEntry(key);
  }
  const TEvaluableMiniCache *entries = leaf.GetTypedFormCache().GetEntries();
  EXPECT_EQ(entries[0].Slots[0], nullptr);
  EXPECT_EQ(entries[1].Slots[2], &twin);
  EXPECT_EQ(entries[2].Slots[1], &Plain);
}

TEST_F(EvaluableTypedForms, DestroyingANodeRefreshesTheQueuedEntriesAndIsCounted) {
  auto kept = std::make_unique<TEvaluableTestLeaf>();
  auto *form = new TTypedTestNodeA();
  TCacheKeySource request;
  request.Source = kept.get();
  request.RequestedType = 5;
  TScopedLock lock(Cache->GetLock());
  Cache->Insert(request, form, &kept->GetTypedFormCache(), 5);
  kept->StoreTypedForm(5, 0, form);
  const std::int32_t destroyed = Cache->GetDestroyedCount();
  { TEvaluableTestLeaf gone; }
  EXPECT_EQ(Cache->GetDestroyedCount(), destroyed + 1);
  // The form was not marked: the refresh took it out of the node before any sweep.
  EXPECT_EQ(kept->FindTypedForm(5, 0, false), nullptr);
}

TEST(EvaluableProperties, SourcePositionLoadsOnEveryExpressionClassAndKeepsNothing) {
  TEvaluableTestLeaf leaf;
  leaf._ShortDatabaseName = TFastToken10("Leaf");
  for (const char *name : {"_Filename", "_Line", "_Column"}) {
    for (RTTI::TMetaClass *metaClass :
         {TEvaluable::StaticMetaClass(), TEvaluableTestLeaf::StaticMetaClass(),
          TEvaluableTestAlias::StaticMetaClass()}) {
      ASSERT_NE(metaClass->FindProperty(name), nullptr) << name;
    }
    const RTTI::IAbstractProperty *property =
        TEvaluableTestLeaf::StaticMetaClass()->FindProperty(name);
    EXPECT_TRUE(property->IsReadable()) << name;
    EXPECT_TRUE(property->IsWritable()) << name;
    EXPECT_TRUE(property->GetAccessFlag()) << name;
  }
  const auto *line = TEvaluableTestLeaf::StaticMetaClass()->FindProperty("_Line");
  EXPECT_EQ(line->GetTypeCode(), 25);
  for (int i = 0; i < 2; ++i) {
    line->SetFromAtom(leaf, RTTI::MakeAtom<std::uint16_t>(std::uint16_t(40 + i)));
  }
  EXPECT_EQ(RTTI::GetAtomValue<std::uint16_t>(*line->CreateAtom(leaf)), 0);
  const auto *file = TEvaluableTestLeaf::StaticMetaClass()->FindProperty("_Filename");
  EXPECT_EQ(file->GetTypeCode(), 28);
  EXPECT_EQ(leaf.Payload, 7);
  EXPECT_EQ(leaf._ShortDatabaseName, TFastToken10("Leaf"));
  EXPECT_NE(TEvaluableTestLeaf::StaticMetaClass()->FindProperty("_ShortDatabaseName"), nullptr);
  // Abstract classes cannot be created from data.
  EXPECT_EQ(TEvaluable::StaticMetaClass()->CreateInstance(), nullptr);
  EXPECT_EQ(TRebindableEvaluable::StaticMetaClass()->CreateInstance(), nullptr);
}

} // namespace
} // namespace Qelvane::Evaluable
