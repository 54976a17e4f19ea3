#include "core/runtime/ThreadHooks.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/MetaClassRegistry.h"
#include "reflection/rtti/NdfDatabaseLink.h"
#include "reflection/tests/ReflectionTestClasses.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Qelvane::RTTI::ReflectionTest {
namespace {

template <class C> refptr<C> Create() {
  return refptr<C>(static_cast<C *>(C::StaticMetaClass()->CreateInstance()));
}

TEST(ReflectedObject, IsCreatedByClassNameWithACleanState) {
  TMetaClass *metaClass = TMetaClassRegistry::GetInstance()->GetMetaClass("TTestCircle");
  refptr<TBaseClass> object(metaClass->CreateInstance());
  ASSERT_NE(object.Get(), nullptr);
  EXPECT_EQ(object->GetMetaClass(), TTestCircle::StaticMetaClass());
  EXPECT_EQ(object->GetStateBits(), 0);
  EXPECT_EQ(object->GetStrongCount(), 1) << "the creator hands out no reference";
  EXPECT_EQ(object->GetSelf(), object.Get());
  EXPECT_TRUE(TTestShape::StaticMetaClass()->IsKindOf(object.Get()));
  EXPECT_TRUE(TBaseClass::StaticMetaClass()->IsKindOf(object.Get()));
  EXPECT_FALSE(TTestOwnPool::StaticMetaClass()->IsKindOf(object.Get()));
  EXPECT_EQ(static_cast<TTestCircle &>(*object).Radius, 6);

  EXPECT_EQ(TTestAbstract::StaticMetaClass()->CreateInstance(), nullptr);
  EXPECT_TRUE(TTestAbstract::StaticMetaClass()->IsAbstract());
  EXPECT_FALSE(TTestCircle::StaticMetaClass()->IsAbstract());
}

TEST(ReflectedObject, QelLoadedRunsOnce) {
  refptr<TTestCircle> circle = Create<TTestCircle>();
  circle->CallQelLoaded(nullptr);
  circle->CallQelLoaded(nullptr);
  EXPECT_EQ(circle->CircleLoadedCount, 1);
  EXPECT_EQ(circle->LoadedCount, 1) << "the chain reached the parent once";
  EXPECT_TRUE(circle->IsQelLoaded());
}

TEST(ReflectedObject, ABrokenQelLoadedChainIsReportedOnceAndTheObjectCountsAsLoaded) {
  TestSupport::MessageBoxCapture boxes;
  refptr<TTestBrokenLoad> object = Create<TTestBrokenLoad>();
  object->CallQelLoaded(nullptr);
  object->CallQelLoaded(nullptr);

  EXPECT_EQ(object->LoadedCount, 1);
  EXPECT_TRUE(object->IsQelLoaded());
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text.rfind(u"Un appel au QelLoaded du parent", 0), 0u);
  EXPECT_EQ(requests[0].text, u"Un appel au QelLoaded du parent parent a \u00E9t\u00E9 "
                              u"oubli\u00E9 [parent_type::] dans le QelLoaded de TTestBrokenLoad");
  EXPECT_EQ(requests[0].caption, u"Quit game ?");
  EXPECT_EQ(requests[0].icon, 16u);
}

TEST(ReflectedObjectClone, AnExportedObjectIsSharedNotCopied) {
  refptr<TTestShape> shape = Create<TTestShape>();
  shape->SetExportedInNdfDatabase(true);
  const std::int32_t live = TTestShape::StaticMetaClass()->GetLiveInstanceCount();
  EXPECT_EQ(shape->Clone(), shape.Get());
  EXPECT_EQ(TTestShape::StaticMetaClass()->GetLiveInstanceCount(), live);
  shape->SetExportedInNdfDatabase(false);
}

TEST(ReflectedObjectClone, CopiesReadWritePropertiesAndRunsQelLoadedOfALoadedSource) {
  refptr<TTestCircle> source = Create<TTestCircle>();
  source->Width = 10;
  source->Height = 20;
  source->Area = 30;
  source->Sink = 40;
  source->Secret = 50;
  source->Radius = 60;
  source->CallQelLoaded(nullptr);

  refptr<TBaseClass> cloned(source->Clone());
  ASSERT_NE(cloned.Get(), nullptr);
  ASSERT_NE(cloned.Get(), source.Get());
  ASSERT_EQ(cloned->GetMetaClass(), TTestCircle::StaticMetaClass());
  const auto &copy = static_cast<const TTestCircle &>(*cloned);
  EXPECT_EQ(copy.Width, 10);
  EXPECT_EQ(copy.Height, 20);
  EXPECT_EQ(copy.Radius, 60) << "the class's own property";
  EXPECT_EQ(copy.Area, 3) << "read-only: the creator's value";
  EXPECT_EQ(copy.Sink, 4) << "write-only: the creator's value";
  EXPECT_EQ(copy.Secret, 5) << "access flag: skipped";
  EXPECT_TRUE(copy.IsQelLoaded());
  EXPECT_EQ(copy.CircleLoadedCount, 1);
  EXPECT_FALSE(copy.IsExportedInNdfDatabase());

  refptr<TTestShape> unloaded = Create<TTestShape>();
  refptr<TBaseClass> unloadedCopy(unloaded->Clone());
  EXPECT_FALSE(unloadedCopy->IsQelLoaded());
  EXPECT_EQ(static_cast<const TTestShape &>(*unloadedCopy).LoadedCount, 0);
}

// Creates and releases instances of each class; the live counts come back.
void CreateAndRelease(int count) {
  for (int i = 0; i < count; ++i) {
    refptr<TBaseClass> heapObject(TTestShape::StaticMetaClass()->CreateInstance());
    refptr<TBaseClass> sharedPoolObject(TTestCircle::StaticMetaClass()->CreateInstance());
    refptr<TBaseClass> ownPoolObject(TTestOwnPool::StaticMetaClass()->CreateInstance());
  }
}

TEST(ReflectedObjectInstances, LiveCountsComeBackAfterCreationsAndReleases) {
  TMetaClass *classes[] = {TTestShape::StaticMetaClass(), TTestCircle::StaticMetaClass(),
                           TTestOwnPool::StaticMetaClass()};
  std::int32_t before[3];
  for (int i = 0; i < 3; ++i) {
    before[i] = classes[i]->GetLiveInstanceCount();
  }
  {
    std::vector<refptr<TBaseClass>> held;
    for (int i = 0; i < 50; ++i) {
      held.emplace_back(classes[i % 3]->CreateInstance());
    }
    EXPECT_EQ(classes[0]->GetLiveInstanceCount(), before[0] + 17);
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      QelCore_StartupThread();
      CreateAndRelease(2000);
      QelCore_CleanupThread();
    });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(classes[i]->GetLiveInstanceCount(), before[i]) << classes[i]->GetName().c_str();
  }
}

TEST(ReflectedObjectInstances, AFailedConstructionGivesItsMemoryBack) {
  TMetaClass *metaClass = TTestThrowingConstructor::StaticMetaClass();
  const std::int32_t before = metaClass->GetLiveInstanceCount();
  TTestThrowingConstructor::ThrowOnConstruction = true;
  EXPECT_THROW(metaClass->CreateInstance(), std::runtime_error);
  TTestThrowingConstructor::ThrowOnConstruction = false;
  EXPECT_EQ(metaClass->GetLiveInstanceCount(), before);
}

TEST(ReflectedObjectInstances, APoolRefusesInstancesLargerThanItsBlocks) {
  TMetaClass *metaClass = TTestOwnPool::StaticMetaClass();
  const std::int32_t before = metaClass->GetLiveInstanceCount();
  EXPECT_THROW(metaClass->AllocateInstance(metaClass->GetInstanceSize() + 16), std::bad_alloc);
  EXPECT_EQ(metaClass->GetLiveInstanceCount(), before);
}

// Stands in for the database that sits above this layer: records removals and name requests
// and names every exported object "$/Fake".
struct TFakeDatabase {
  static inline std::vector<const TBaseClass *> Removed;
  static inline std::vector<std::string> NameRequests;
  static void RemoveObject(TBaseClass &object) { Removed.push_back(&object); }
  static void GetObjectName(const TBaseClass &, TNdfName &) {
    NameRequests.push_back("database name");
  }
  static void ParseName(const char *text, TNdfName &) {
    NameRequests.push_back(std::string("parse:") + text);
  }
  static TQelString<char> GetObjectNameText(const TBaseClass &) { return "$/Fake"; }
  static constexpr TNdfDatabaseLink Link{&RemoveObject, &GetObjectName, &ParseName,
                                         &GetObjectNameText};
};

class ReflectedObjectDatabaseLink : public testing::Test {
protected:
  void SetUp() override {
    TFakeDatabase::Removed.clear();
    TFakeDatabase::NameRequests.clear();
    RealLink = GetNdfDatabaseLink();
    SetNdfDatabaseLink(&TFakeDatabase::Link);
  }
  // The real database's link comes back for the other tests.
  void TearDown() override { SetNdfDatabaseLink(RealLink); }

  const TNdfDatabaseLink *RealLink = nullptr;
};

TEST_F(ReflectedObjectDatabaseLink, ReleasingAnExportedObjectRemovesItFromTheDatabase) {
  const TBaseClass *exportedAddress = nullptr;
  {
    refptr<TTestShape> exported = Create<TTestShape>();
    refptr<TTestShape> plain = Create<TTestShape>();
    exported->SetExportedInNdfDatabase(true);
    exportedAddress = exported.Get();
    EXPECT_TRUE(TFakeDatabase::Removed.empty());
  }
  ASSERT_EQ(TFakeDatabase::Removed.size(), 1u) << "only the exported object leaves the database";
  EXPECT_EQ(TFakeDatabase::Removed[0], exportedAddress);
}

TEST_F(ReflectedObjectDatabaseLink, DebugNameIsTheDatabaseNameAndTheClassName) {
  refptr<TTestShape> shape = Create<TTestShape>();
  EXPECT_STREQ(shape->GetDebugName().c_str(), " de type : TTestShape");
  shape->SetExportedInNdfDatabase(true);
  EXPECT_STREQ(shape->GetDebugName().c_str(), "$/Fake de type : TTestShape");
  shape->SetExportedInNdfDatabase(false);
}

TEST_F(ReflectedObjectDatabaseLink, NamesComeFromTheDatabaseOnlyForExportedObjects) {
  refptr<TTestShape> shape = Create<TTestShape>();
  // The fake database never touches the name object.
  alignas(16) unsigned char nameStorage[16];
  TNdfName &name = reinterpret_cast<TNdfName &>(nameStorage);
  shape->GetNdfName(name);
  shape->GetNdfNameForDisplay(name);
  shape->SetExportedInNdfDatabase(true);
  shape->GetNdfName(name);
  shape->GetNdfNameForDisplay(name);
  shape->SetExportedInNdfDatabase(false);
  EXPECT_EQ(TFakeDatabase::NameRequests,
            (std::vector<std::string>{
                "parse:", "parse:NOT IN DATABASE RECOVERY : ", "database name", "database name"}));
}

} // namespace
} // namespace Qelvane::RTTI::ReflectionTest
