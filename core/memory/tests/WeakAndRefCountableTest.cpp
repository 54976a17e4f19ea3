#include "core/memory/AddStructForWeakCountableThreadSafe.h"
#include "core/memory/ObjectWithRefcount.h"
#include "core/memory/RefPtr.h"
#include "core/memory/WeakContainer.h"
#include "core/memory/WeakPtr.h"
#include "core/memory/tests/ThreadLocalTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane {
namespace {

// A counted object that records its destruction.
class TCounted : public TWeakAndRefCountable {
public:
  explicit TCounted(std::string *log = nullptr, char name = '?') : Log(log), Name(name) {}
  ~TCounted() override {
    if (Log != nullptr) {
      *Log += Name;
    }
  }
  std::string *Log;
  char Name;
};

// A weak container that records its hooks.
class TRecordingContainer : public TWeakContainer<TCounted> {
public:
  std::string Events;

protected:
  void OnAdded(TCounted *object) override { Events += std::string("+") + object->Name; }
  void OnRemoved(TCounted *object) override { Events += std::string("-") + object->Name; }
};

std::uintptr_t WordOf(TCounted *object) {
  return object->GetCountWordValue();
}

using CountedObject = TestSupport::ThreadLocalServicesTest;

TEST_F(CountedObject, InlineCountGoesOneThreeAndTheLastReleaseDestroys) {
  std::string log;
  auto *object = new TCounted(&log, 'a');
  EXPECT_EQ(WordOf(object), 1u);
  {
    refptr<TCounted> first(object);
    EXPECT_EQ(WordOf(object), 3u);
    refptr<TCounted> second = first;
    EXPECT_EQ(WordOf(object), 5u);
    EXPECT_EQ(object->GetStrongCount(), 2);
    second = nullptr;
    EXPECT_EQ(WordOf(object), 3u);
    first = first; // the same object: nothing changes
    EXPECT_EQ(WordOf(object), 3u);
    EXPECT_EQ(log, "");
  }
  EXPECT_EQ(log, "a");
}

TEST_F(CountedObject, TheFirstWeakPointerMovesTheCountIntoABlockAndTheLastFoldsItBack) {
  std::string log;
  refptr<TCounted> first(new TCounted(&log, 'b'));
  refptr<TCounted> second = first;
  TCounted *object = first.Get();
  ASSERT_EQ(WordOf(object), 5u);
  {
    weakptr<TCounted> weak(object);
    TAdditionalRefAndWeakCount *block = object->GetCountBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(WordOf(object), reinterpret_cast<std::uintptr_t>(block));
    EXPECT_EQ(block->Strong, 4);
    EXPECT_EQ(block->Weak, 1);
    EXPECT_EQ(block->Link, reinterpret_cast<std::uintptr_t>(&object->GetCountWord()));
    {
      weakptr<TCounted> copy = weak;
      EXPECT_EQ(block->Weak, 2);
      // Strong references now count in the block.
      refptr<TCounted> third = copy.Lock();
      EXPECT_EQ(block->Strong, 6);
      EXPECT_EQ(copy.Get(), object);
    }
    EXPECT_EQ(block->Weak, 1);
    EXPECT_EQ(block->Strong, 4);
  }
  EXPECT_EQ(WordOf(object), 5u);
  EXPECT_EQ(log, "");
}

TEST_F(CountedObject, WeakPointersOutliveTheirObjectAndTheLastOneFreesTheBlock) {
  std::string log;
  auto *pool = TPoolAllocation<TAdditionalRefAndWeakCount>::GetInstance();
  const std::int32_t blocksBefore = pool->GetLiveCount();
  weakptr<TCounted> weak;
  weakptr<TCounted> other;
  {
    refptr<TCounted> strong(new TCounted(&log, 'c'));
    weak = strong.Get();
    other = weak;
    EXPECT_EQ(pool->GetLiveCount(), blocksBefore + 1);
  }
  EXPECT_EQ(log, "c");
  ASSERT_NE(weak.GetBlock(), nullptr);
  EXPECT_EQ(weak.GetBlock()->Link & ~TAdditionalRefAndWeakCount::FlagMask, 0u);
  EXPECT_EQ(weak.Get(), nullptr);
  EXPECT_EQ(weak.Lock(), nullptr);
  // A copy of a dead weak pointer is null and holds nothing.
  weakptr<TCounted> copy = weak;
  EXPECT_EQ(copy.GetBlock(), nullptr);
  weak = nullptr;
  EXPECT_EQ(pool->GetLiveCount(), blocksBefore + 1);
  other = nullptr;
  EXPECT_EQ(pool->GetLiveCount(), blocksBefore);
}

TEST_F(CountedObject, AnObjectDeletedDirectlyDetachesItsBlock) {
  auto *object = new TCounted();
  weakptr<TCounted> weak(object);
  delete object;
  EXPECT_EQ(weak.Get(), nullptr);
}

TEST_F(CountedObject, VectorsOfWeakPointersFindAndRemoveByTarget) {
  refptr<TCounted> a(new TCounted());
  refptr<TCounted> b(new TCounted());
  refptr<TCounted> c(new TCounted());
  evector<weakptr<TCounted>> pointers;
  pointers.push_back(weakptr<TCounted>(a.Get()));
  pointers.push_back(weakptr<TCounted>(b.Get()));
  pointers.push_back(weakptr<TCounted>(c.Get()));
  EXPECT_EQ(FindWeakPtr(pointers, b.Get()), 1u);
  EXPECT_TRUE(RemoveWeakPtr(pointers, a.Get()));
  // The last element took the removed one's place.
  ASSERT_EQ(pointers.size(), 2u);
  EXPECT_EQ(pointers[0].Get(), c.Get());
  EXPECT_EQ(a->GetCountBlock(), nullptr);
  // A dead target counts as null.
  b = nullptr;
  EXPECT_EQ(FindWeakPtr(pointers, static_cast<TCounted *>(nullptr)), 1u);
  EXPECT_FALSE(RemoveWeakPtr(pointers, a.Get()));
}

TEST_F(CountedObject, TwoWeakContainersBothDropADyingObject) {
  std::string log;
  TRecordingContainer first;
  TRecordingContainer second;
  refptr<TCounted> kept(new TCounted(&log, 'k'));
  refptr<TCounted> dying(new TCounted(&log, 'd'));
  first.Add(kept.Get());
  first.Add(dying.Get());
  second.Add(dying.Get());
  TAdditionalRefAndWeakCount *block = dying->GetCountBlock();
  ASSERT_NE(block, nullptr);
  EXPECT_NE(block->Link & TAdditionalRefAndWeakCount::WatchedFlag, 0u);
  EXPECT_EQ(block->Weak, 2);
  std::uintptr_t *word = &dying->GetCountWord();
  dying = nullptr;
  EXPECT_EQ(log, "d");
  EXPECT_EQ(first.GetCount(), 1u);
  EXPECT_EQ(first.Get(0), kept.Get());
  EXPECT_EQ(second.GetCount(), 0u);
  EXPECT_EQ(first.Events, "+k+d-d");
  EXPECT_EQ(second.Events, "+d-d");
  EXPECT_EQ(CountWatcherRegistrations(word), 0u);
  EXPECT_EQ(first.GetRegisteredCount(), 1);
  EXPECT_EQ(second.GetRegisteredCount(), 0);
}

TEST_F(CountedObject, AWeakContainerIteratedWhileAnObjectDiesShowsANullSlotThenCompacts) {
  TRecordingContainer container;
  std::vector<refptr<TCounted>> objects;
  for (char name : std::string("abcd")) {
    objects.emplace_back(new TCounted(nullptr, name));
    container.Add(objects.back().Get());
  }
  {
    TAbstractWeakContainer::TIterationScope outer(container);
    {
      TAbstractWeakContainer::TIterationScope inner(container);
      objects[1] = nullptr;
      EXPECT_EQ(container.GetCount(), 4u);
      EXPECT_EQ(container.Get(1), nullptr);
    }
    // Still inside the outer iteration: nothing moved yet.
    EXPECT_EQ(container.Get(1), nullptr);
    EXPECT_EQ(container.GetCount(), 4u);
  }
  ASSERT_EQ(container.GetCount(), 3u);
  EXPECT_EQ(container.Get(0)->Name, 'a');
  EXPECT_EQ(container.Get(1)->Name, 'd');
  EXPECT_EQ(container.Get(2)->Name, 'c');
  // The moved object's registration followed it.
  EXPECT_EQ(container.FindIndex(&objects[3]->GetCountWord()), 1);
  // And its death is still found at its new place.
  objects[3] = nullptr;
  ASSERT_EQ(container.GetCount(), 2u);
  EXPECT_EQ(container.Get(1)->Name, 'c');
}

TEST_F(CountedObject, RemovingFromAWeakContainerFoldsTheCountBack) {
  TRecordingContainer container;
  refptr<TCounted> object(new TCounted(nullptr, 'r'));
  container.Add(object.Get());
  EXPECT_TRUE(container.Remove(object.Get()));
  EXPECT_FALSE(container.Remove(object.Get()));
  EXPECT_EQ(container.Events, "+r-r");
  EXPECT_EQ(object->GetCountWordValue(), 3u);
}

TEST(ObjectWithRefcount, TheReleaseFromOneDestroys) {
  static int destroyed = 0;
  struct TPlain : TObjectWithRefcount {
    ~TPlain() override { ++destroyed; }
  };
  auto *object = new TPlain();
  EXPECT_EQ(object->GetRefCount(), 0);
  object->AddRef();
  object->AddRef();
  object->Release();
  EXPECT_EQ(object->GetRefCount(), 1);
  EXPECT_EQ(destroyed, 0);
  object->Release();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(CountedObject, TheThreadSafeWeakBlockIsPooled) {
  auto *block = new TAddStructForWeakCountableThreadSafe();
  EXPECT_EQ(TPoolAllocation<TAddStructForWeakCountableThreadSafe>::GetInstance()->GetLiveCount(),
            1);
  EXPECT_EQ(block->Count.load(), 0);
  delete block;
}

} // namespace
} // namespace Qelvane
