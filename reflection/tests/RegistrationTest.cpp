#include "core/memory/LockFreeBlockPool.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/MetaClassRegistry.h"
#include "reflection/tests/ReflectionTestClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Qelvane::RTTI::ReflectionTest {
namespace {

// Position of a class's first property registration in the log, or -1.
int LogPosition(const std::string &name) {
  const std::vector<std::string> &log = RegistrationLog();
  const auto found = std::find(log.begin(), log.end(), name);
  return found != log.end() ? static_cast<int>(found - log.begin()) : -1;
}

TEST(ClassRegistration, ListRegistersParentsFirstWithTheirOwnRecordFlags) {
  // The premise: the child's record comes first in list 0.
  const TMetaClassRegistration *first = TMetaClassRegistration::GetFirst(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetMetaClassGetter(), &TTestListChild::StaticMetaClass);

  RegisterClassesOfList(0);

  TMetaClass *parent = TTestListParent::StaticMetaClass();
  TMetaClass *child = TTestListChild::StaticMetaClass();
  ASSERT_TRUE(parent->IsRegistered());
  ASSERT_TRUE(child->IsRegistered());
  EXPECT_LT(LogPosition("TTestListParent"), LogPosition("TTestListChild"));
  EXPECT_EQ(parent->GetRegistrationFlags(), TMetaClass::FlagOptionA | TMetaClass::FlagOptionB)
      << "the parent's own record, not the flags a child gives its parent";
  EXPECT_TRUE(parent->GetOptionA());
  EXPECT_TRUE(parent->GetOptionB());
  EXPECT_FALSE(parent->IsPooled());
  EXPECT_EQ(child->GetRegistrationFlags(), TMetaClass::FlagPooled);
  EXPECT_TRUE(child->IsPooled());
  EXPECT_FALSE(child->GetOptionA());
  EXPECT_EQ(TMetaClassRegistry::GetInstance()->FindMetaClass("TTestListChild"), child);
}

TEST(ClassRegistration, RegisteringALeafRegistersItsChainRootFirst) {
  TTestChainLeaf::EnsureMetaClassRegistered(TMetaClass::FlagOptionB, &TestDomain);

  const int root = LogPosition("TTestChainRoot");
  const int middle = LogPosition("TTestChainMiddle");
  const int leaf = LogPosition("TTestChainLeaf");
  ASSERT_GE(root, 0);
  EXPECT_LT(root, middle);
  EXPECT_LT(middle, leaf);
  for (TMetaClass *ancestor :
       {TTestChainRoot::StaticMetaClass(), TTestChainMiddle::StaticMetaClass()}) {
    EXPECT_EQ(ancestor->GetRegistrationFlags(), TMetaClass::FlagRegisteredAsParent);
    EXPECT_EQ(ancestor->GetMemoryDomain(), Domain::DefaultDomain());
  }
  TMetaClass *leafClass = TTestChainLeaf::StaticMetaClass();
  EXPECT_EQ(leafClass->GetRegistrationFlags(), TMetaClass::FlagOptionB);
  EXPECT_EQ(leafClass->GetMemoryDomain(), &TestDomain);
  EXPECT_TRUE(leafClass->InheritsFrom(TTestChainRoot::StaticMetaClass()));
  EXPECT_FALSE(TTestChainRoot::StaticMetaClass()->InheritsFrom(leafClass));
}

TEST(ClassRegistration, ASecondRegistrationKeepsTheFirstFlagsPoolAndDomain) {
  TTestFirstFlags::EnsureMetaClassRegistered(TMetaClass::FlagPooled, &TestDomain);
  TMetaClass *metaClass = TTestFirstFlags::StaticMetaClass();
  const TLockFreeBlockPool *pool = metaClass->GetPool();
  ASSERT_NE(pool, nullptr);

  TTestFirstFlags::EnsureMetaClassRegistered(
      TMetaClass::FlagPooled | TMetaClass::FlagOwnPool | TMetaClass::FlagOptionA, &OtherTestDomain);

  EXPECT_EQ(metaClass->GetRegistrationFlags(), TMetaClass::FlagPooled);
  EXPECT_EQ(metaClass->GetPool(), pool);
  EXPECT_EQ(metaClass->GetMemoryDomain(), &TestDomain);
  EXPECT_FALSE(metaClass->GetOptionA());
}

TEST(ClassRegistration, PoolsFollowTheFlags) {
  TMetaClass *sharedA = TTestSharedPoolA::StaticMetaClass();
  TMetaClass *sharedB = TTestSharedPoolB::StaticMetaClass();
  TMetaClass *own = TTestOwnPool::StaticMetaClass();
  ASSERT_EQ(sharedA->GetInstanceSize(), own->GetInstanceSize());
  ASSERT_NE(sharedA->GetPool(), nullptr);
  EXPECT_EQ(sharedA->GetPool(), sharedB->GetPool()) << "one shared pool per domain and size";
  ASSERT_NE(own->GetPool(), nullptr);
  EXPECT_NE(own->GetPool(), sharedA->GetPool());
  EXPECT_EQ(TTestShape::StaticMetaClass()->GetPool(), nullptr);
  EXPECT_FALSE(TTestShape::StaticMetaClass()->IsPooled());

  // Instances really come from the pool.
  TLockFreeBlockPool::TStatistics before;
  own->GetPool()->GetStatistics(before);
  refptr<TBaseClass> object(own->CreateInstance());
  TLockFreeBlockPool::TStatistics during;
  own->GetPool()->GetStatistics(during);
  EXPECT_EQ(during.BlocksInUse, before.BlocksInUse + 1);
}

TEST(ClassRegistration, AClassWithoutRecordIsReportedAndItsParentsStillRegister) {
  TestSupport::MessageBoxCapture boxes;
  TMetaClass *parent = TTestOrphanParent::StaticMetaClass();
  TMetaClass *orphan = TTestOrphan::StaticMetaClass();
  TMetaClassRegistration parentRecord(0, &TTestOrphanParent::StaticMetaClass,
                                      &TTestOrphanParent::EnsureMetaClassRegistered,
                                      TMetaClass::FlagOptionA);
  TRegistrationMap pending;
  pending.FindOrInsert(parent).Item->second = &parentRecord;

  RegisterWithParentsFirst(pending, orphan);

  EXPECT_TRUE(pending.empty());
  EXPECT_TRUE(parent->IsRegistered());
  EXPECT_EQ(parent->GetRegistrationFlags(), TMetaClass::FlagOptionA);
  EXPECT_FALSE(orphan->IsRegistered());
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].text.find(u"TTestOrphan "), std::u16string::npos);
  EXPECT_EQ(requests[0].caption, u"Quit game ?");
  EXPECT_EQ(requests[0].icon, 16u);
}

// The classes that the reflection library itself records: a record dropped by the linker is
// caught here (the library is linked whole into every program).
TEST(ClassRegistration, EveryRecordedClassOfTheDefaultListIsRegistered) {
  const char *libraryClasses[] = {"TBaseClass"};
  std::vector<std::string> recorded;
  for (const TMetaClassRegistration *record =
           TMetaClassRegistration::GetFirst(TMetaClassRegistration::DefaultList);
       record != nullptr; record = record->GetNext()) {
    TMetaClass *metaClass = record->GetMetaClassGetter()();
    EXPECT_TRUE(metaClass->IsRegistered()) << metaClass->GetName().c_str();
    EXPECT_EQ(TMetaClassRegistry::GetInstance()->FindMetaClass(metaClass->GetName()), metaClass);
    recorded.push_back(metaClass->GetName().c_str());
  }
  for (const char *name : libraryClasses) {
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), name), recorded.end()) << name;
  }
  // The root and the nine recorded classes of this binary.
  EXPECT_GE(recorded.size(), 10u);
  EXPECT_GE(TMetaClassRegistry::GetInstance()->GetRegisteredCount(), recorded.size());
}

} // namespace
} // namespace Qelvane::RTTI::ReflectionTest
