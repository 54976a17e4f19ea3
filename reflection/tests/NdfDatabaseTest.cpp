#include "reflection/ndf/NdfDatabase.h"
#include "core/memory/WeakPtr.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "reflection/ndf/NdfDatabaseNode.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/AbstractProperty.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/tests/NdfDatabaseFixture.h"
#include "reflection/tests/NdfTestClasses.h"
#include "reflection/tests/ReflectionTestClasses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace Qelvane::RTTI::ReflectionTest {
namespace {

using NdfDatabase = NdfDatabaseFixture;

TEST_F(NdfDatabase, AddedObjectsAreNamedAndFoundFromTheRootWithOrWithoutDollar) {
  refptr<TNdfTestLink> x = NewLink(1);
  TNdfDatabaseNode *node = Database->Add(TNdfName("$/A/B"), x.Get());
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(x->IsExportedInNdfDatabase());
  EXPECT_EQ(Database->GetAttachedObjectCount(), 1u);

  TNdfName name;
  Database->GetName(name, x.Get());
  EXPECT_EQ(name, TNdfName("$/A/B"));
  EXPECT_EQ(name.ToText(), TQelString<char>("$/A/B"));

  std::uint32_t relativeIndex = 0;
  std::uint32_t rootedIndex = 0;
  EXPECT_EQ(Database->FindNode(TNdfName("A/B"), relativeIndex), node);
  EXPECT_EQ(Database->FindNode(TNdfName("$/A/B"), rootedIndex), node);
  EXPECT_EQ(relativeIndex, 2u);
  EXPECT_EQ(rootedIndex, 3u);
  EXPECT_EQ(Database->FindNode(TNdfName("~/A/B"), rootedIndex), node);
  EXPECT_EQ(Database->GetNodeOfObject(x.Get()), node);
  EXPECT_EQ(Database->GetNodeObject(node).Get(), x.Get());
  EXPECT_FALSE(Database->HasNode(TNdfName("$/A/C")));

  // The path part ends at the first marker.
  EXPECT_EQ(Database->FindNode(TNdfName("$/A/B.Value"), rootedIndex), node);
  EXPECT_EQ(rootedIndex, 3u);
}

TEST_F(NdfDatabase, ASecondObjectUnderTheSameNameIsReportedOnceAndReplacesTheFirst) {
  refptr<TNdfTestLink> first = NewLink(1);
  refptr<TNdfTestLink> second = NewLink(2);
  TestSupport::MessageBoxCapture boxes;
  TNdfDatabaseNode *node = Database->Add(TNdfName("$/A/B"), first.Get());
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(Database->Add(TNdfName("$/A/B"), second.Get()), node);
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text, u"object $/A/B already in Database");
  EXPECT_EQ(requests[0].caption, u"Quit game ?");
  EXPECT_FALSE(first->IsExportedInNdfDatabase());
  EXPECT_TRUE(second->IsExportedInNdfDatabase());
  EXPECT_EQ(Database->GetNodeObject(node).Get(), second.Get());
  EXPECT_EQ(Database->GetAttachedObjectCount(), 1u);
  TNdfName name;
  Database->GetName(name, first.Get());
  EXPECT_TRUE(name.empty());
}

TEST_F(NdfDatabase, ReleasingAnExportedObjectRemovesItsLeafButNotItsParent) {
  {
    refptr<TNdfTestLink> x = NewLink(1);
    Database->Add(TNdfName("$/A/B"), x.Get());
  }
  EXPECT_FALSE(Database->HasNode(TNdfName("$/A/B")));
  EXPECT_TRUE(Database->HasNode(TNdfName("$/A")));
  EXPECT_EQ(Database->GetAttachedObjectCount(), 0u);

  // A node with children stays when its object goes.
  refptr<TNdfTestLink> parent = NewLink(2);
  refptr<TNdfTestLink> child = NewLink(3);
  Database->Add(TNdfName("$/P"), parent.Get());
  Database->Add(TNdfName("$/P/C"), child.Get());
  Database->RemoveObject(parent.Get());
  EXPECT_FALSE(parent->IsExportedInNdfDatabase());
  EXPECT_TRUE(Database->HasNode(TNdfName("$/P/C")));
  Database->RemoveByName(TNdfName("$/P/C.Value"));
  EXPECT_TRUE(child->IsExportedInNdfDatabase()) << "a property path is not the object's name";
  Database->RemoveByName(TNdfName("$/P/C"));
  EXPECT_FALSE(child->IsExportedInNdfDatabase());
  EXPECT_FALSE(Database->HasNode(TNdfName("$/P/C")));
}

TEST_F(NdfDatabase, AnObjectAddedUnderTwoNamesKeepsOnlyTheLastNode) {
  {
    refptr<TNdfTestLink> x = NewLink(1);
    Database->Add(TNdfName("$/First"), x.Get());
    Database->Add(TNdfName("$/Second"), x.Get());
    std::uint32_t index = 0;
    EXPECT_EQ(Database->GetNodeObject(Database->FindNode(TNdfName("$/First"), index)), nullptr);
    EXPECT_EQ(Database->GetAttachedObjectCount(), 1u);
  }
  // No node may keep the destroyed object.
  EXPECT_EQ(Database->GetAttachedObjectCount(), 0u);
  refptr<TBaseClass> found;
  EXPECT_TRUE(Database->GetObjectAtPath(TNdfName("$/First"), found));
  EXPECT_EQ(found, nullptr);
  EXPECT_FALSE(Database->HasNode(TNdfName("$/Second")));
}

class NdfDatabasePaths : public NdfDatabaseFixture {
protected:
  void SetUp() override {
    NdfDatabaseFixture::SetUp();
    Holder = NewLink(1);
    Target = NewLink(42);
    Holder->Ref = Target;
    Database->Add(TNdfName("$/A/B"), Holder.Get());
  }
  void TearDown() override {
    Holder = nullptr;
    Target = nullptr;
    NdfDatabaseFixture::TearDown();
  }

  TNdfPathResolution Resolve(const char *path) const {
    TNdfPathResolution result;
    Database->ResolvePropertyPath(result, TNdfName(path));
    return result;
  }

  refptr<TNdfTestLink> Holder;
  refptr<TNdfTestLink> Target;
};

TEST_F(NdfDatabasePaths, PropertyPathsFollowObjectReferences) {
  const IAbstractProperty *value = TNdfTestLink::StaticMetaClass()->FindProperty("Value");
  TNdfPathResolution result = Resolve("$/A/B.Ref.Value");
  EXPECT_TRUE(result.Found);
  EXPECT_EQ(result.Object.Get(), Target.Get());
  EXPECT_EQ(result.Property, value);

  result = Resolve("$/A/B");
  EXPECT_TRUE(result.Found);
  EXPECT_EQ(result.Object.Get(), Holder.Get());
  EXPECT_EQ(result.Property, nullptr);

  result = Resolve("$/A/B.Ref");
  EXPECT_TRUE(result.Found);
  EXPECT_EQ(result.Object.Get(), Target.Get());
  EXPECT_EQ(result.Property, nullptr);

  // A node without object is found, with no object.
  result = Resolve("$/A");
  EXPECT_TRUE(result.Found);
  EXPECT_EQ(result.Object, nullptr);

  refptr<TBaseClass> object;
  EXPECT_TRUE(Database->GetAtomAtPath(TNdfName("$/A/B.Ref"), object));
  EXPECT_EQ(object.Get(), Target.Get());
  EXPECT_FALSE(Database->GetAtomAtPath(TNdfName("$/A/B.Ref.Value"), object));
  EXPECT_EQ(object, nullptr);
  EXPECT_FALSE(Database->GetAtomAtPath(TNdfName("$/A"), object));
  EXPECT_TRUE(Database->GetObjectAtPath(TNdfName("$/A/B"), object));
  EXPECT_EQ(object.Get(), Holder.Get());
  EXPECT_FALSE(Database->GetObjectAtPath(TNdfName("$/Nowhere"), object));
  EXPECT_EQ(object, nullptr);
}

TEST_F(NdfDatabasePaths, MalformedPathsAndPathsThroughNullNameNothing) {
  Target->Ref = nullptr;
  TestSupport::MessageBoxCapture boxes;
  for (const char *path :
       {"$/A/B.", "$/A/B.Ref[3].Value", "$/A/B.Ref.Ref.Value", "$/A/B.Ref.Ref.Ref",
        "$/A/B['key'].Value", "$/A/B.Ref..Value", "$/Nowhere.Value"}) {
    const TNdfPathResolution result = Resolve(path);
    EXPECT_FALSE(result.Found) << path;
    EXPECT_EQ(result.Object, nullptr) << path;
    EXPECT_EQ(result.Property, nullptr) << path;
  }
  EXPECT_EQ(boxes.Count(), 0u) << "malformed paths are not missing properties";
}

TEST_F(NdfDatabasePaths, AMissingPropertyIsReportedInFrench) {
  TestSupport::MessageBoxCapture boxes;
  const TNdfPathResolution result = Resolve("$/A/B.Ref.Nonexistent");
  EXPECT_FALSE(result.Found);
  EXPECT_EQ(result.Object, nullptr);
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // The stored text carries its accents as UTF-8 bytes, which the box shows as such.
  EXPECT_EQ(requests[0].text, u"Impossible de trouver la propri\u00E9t\u00E9 "
                              u"Nonexistent dans la classe TNdfTestLink dans la NdfDatabase");
  EXPECT_EQ(requests[0].caption, u"Quit game ?");
}

TEST_F(NdfDatabasePaths, SuggestionsMatchSegmentsIgnoringCase) {
  TQelString<char> text;
  Database->SuggestNames(text, TNdfName("$/a/b"));
  EXPECT_EQ(text, TQelString<char>("(could be $/A/B)"));

  refptr<TNdfTestLink> other = NewLink(3);
  Database->Add(TNdfName("$/a/B"), other.Get());
  Database->SuggestNames(text, TNdfName("$/A/b.Value"));
  EXPECT_EQ(text, TQelString<char>("(could be $/A/B $/a/B)"));

  Database->SuggestNames(text, TNdfName("$/a/c"));
  EXPECT_EQ(text, TQelString<char>("(not found even with another case)"));
}

TEST_F(NdfDatabase, ReflectedObjectsTakeTheirNamesFromTheDatabase) {
  {
    refptr<TTestShape> shape(
        static_cast<TTestShape *>(TTestShape::StaticMetaClass()->CreateInstance()));
    EXPECT_STREQ(shape->GetDebugName().c_str(), " de type : TTestShape");
    TNdfName name("leftover");
    shape->GetNdfName(name);
    EXPECT_TRUE(name.empty());
    shape->GetNdfNameForDisplay(name);
    EXPECT_EQ(name.ToText(), TQelString<char>("NOT IN DATABASE RECOVERY :"));

    Database->Add(TNdfName("$/Shapes/Square"), shape.Get());
    EXPECT_STREQ(shape->GetDebugName().c_str(), "$/Shapes/Square de type : TTestShape");
    shape->GetNdfName(name);
    EXPECT_EQ(name, TNdfName("$/Shapes/Square"));
    shape->GetNdfNameForDisplay(name);
    EXPECT_EQ(name, TNdfName("$/Shapes/Square"));
  }
  // The destructor removed it through the link.
  EXPECT_FALSE(Database->HasNode(TNdfName("$/Shapes/Square")));
  EXPECT_EQ(Database->GetAttachedObjectCount(), 0u);
}

TEST_F(NdfDatabase, AnObjectWithoutReferencesIsNeverHandedOut) {
  // A count of zero is what an object has while its last release destroys it.
  auto *unheld = static_cast<TNdfTestLink *>(TNdfTestLink::CreateInstanceOfClass());
  Database->Add(TNdfName("$/Unheld"), unheld);
  std::uint32_t index = 0;
  EXPECT_EQ(Database->GetNodeObject(Database->FindNode(TNdfName("$/Unheld"), index)), nullptr);
  refptr<TBaseClass> found;
  EXPECT_TRUE(Database->GetObjectAtPath(TNdfName("$/Unheld"), found));
  EXPECT_EQ(found, nullptr);

  refptr<TNdfTestLink> held(unheld);
  EXPECT_TRUE(Database->GetObjectAtPath(TNdfName("$/Unheld"), found));
  EXPECT_EQ(found.Get(), held.Get());
  EXPECT_EQ(held->GetStrongCount(), 2);
  found = nullptr;

  // The same once weak pointers keep the count in a separate block.
  weakptr<TNdfTestLink> watcher(held);
  EXPECT_TRUE(Database->GetObjectAtPath(TNdfName("$/Unheld"), found));
  EXPECT_EQ(found.Get(), held.Get());
  EXPECT_EQ(held->GetStrongCount(), 2);
  found = nullptr;
  held = nullptr;
  EXPECT_EQ(watcher.Get(), nullptr);
  EXPECT_FALSE(Database->HasNode(TNdfName("$/Unheld")));
}

TEST_F(NdfDatabase, LookUpsRacingReleasesNeverHandOutADyingObject) {
  constexpr int kOwners = 4;
  constexpr int kRounds = 3000;
  constexpr int kNamesPerOwner = 4;
  std::vector<TNdfName> names;
  for (int owner = 0; owner < kOwners; ++owner) {
    for (int slot = 0; slot < kNamesPerOwner; ++slot) {
      names.emplace_back(
          ("$/Owner" + std::to_string(owner) + "/Slot" + std::to_string(slot)).c_str());
    }
  }
  const TNdfName valuePath = names[0] + TNdfName(".Value");
  std::atomic<int> ownersDone{0};
  std::atomic<int> hits{0};
  std::atomic<int> dyingObjectsSeen{0};
  std::vector<std::thread> threads;
  for (int owner = 0; owner < kOwners; ++owner) {
    threads.emplace_back([&, owner] {
      for (int round = 0; round < kRounds; ++round) {
        refptr<TNdfTestLink> link = NewLink(round);
        Database->Add(names[std::size_t(owner * kNamesPerOwner + round % kNamesPerOwner)],
                      link.Get());
        if (round % 3 == 0) {
          std::this_thread::yield();
        }
        // The last reference goes here; the destructor takes the object out of the database.
      }
      ownersDone.fetch_add(1);
    });
  }
  threads.emplace_back([&] {
    while (ownersDone.load() < kOwners) {
      for (const TNdfName &name : names) {
        refptr<TBaseClass> object;
        if (Database->GetObjectAtPath(name, object) && object != nullptr) {
          hits.fetch_add(1);
          if (static_cast<TNdfTestLink &>(*object).Alive.load() != 0xA11FEu) {
            dyingObjectsSeen.fetch_add(1);
          }
        }
      }
      TNdfPathResolution resolution;
      Database->ResolvePropertyPath(resolution, valuePath);
      if (resolution.Object != nullptr &&
          static_cast<TNdfTestLink &>(*resolution.Object).Alive.load() != 0xA11FEu) {
        dyingObjectsSeen.fetch_add(1);
      }
    }
  });
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(dyingObjectsSeen.load(), 0);
  EXPECT_EQ(Database->GetAttachedObjectCount(), 0u);
  for (const TNdfName &name : names) {
    EXPECT_FALSE(Database->HasNode(name));
  }
  // Informative only: how often the resolver caught an object alive.
  RecordProperty("hits", hits.load());
}

TEST(NdfDatabaseLifetime, DestroyingTheDatabaseUnexportsItsObjects) {
  delete TNdfDatabase::GetInstance();
  refptr<TNdfTestLink> x = NdfDatabaseFixture::NewLink(1);
  auto *database = new TNdfDatabase();
  database->Add(TNdfName("$/A"), x.Get());
  delete database;
  EXPECT_EQ(TNdfDatabase::GetInstance(), nullptr);
  EXPECT_FALSE(x->IsExportedInNdfDatabase());
}

} // namespace
} // namespace Qelvane::RTTI::ReflectionTest
