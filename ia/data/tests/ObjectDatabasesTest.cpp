// The world's object tables: id assignment, duplicates, the killable watch of networkables, object
// references in streams and the strategic AI's block save.
#include "core/files/MemoryStream.h"
#include "ia/data/LDContainer.h"
#include "ia/data/Networkable.h"
#include "ia/data/SaveReferences.h"
#include "ia/data/SaveableDatabase.h"
#include "ia/data/SaveableDatabaseCPP.h"
#include "ia/data/SaveableNoTerminateCheck.h"
#include "ia/data/WorldDatabases.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Qelvane::IA {
namespace {

class ObjectDatabasesTest : public ::testing::Test {
protected:
  ObjectDatabasesTest() { Install(); }
  ~ObjectDatabasesTest() override { SetWorldDatabases(TWorldDatabases()); }
  void Install() {
    TWorldDatabases databases;
    databases.Networkable = &Networkable;
    databases.Saveable = &Saveable;
    databases.SaveableCPP = &CPP;
    databases.CreateSaveableCPP = &CreateObject;
    SetWorldDatabases(databases);
  }

  struct TObjectDatabasesItem : TSaveableCPP {
    TObjectDatabasesItem() = default;
    TObjectDatabasesItem(std::int32_t kind, std::int32_t id) : TSaveableCPP(id), Kind(kind) {}
    std::int32_t GetKind() const override { return Kind; }
    void FillState(TStream &stream) override { stream.Write(&Payload, sizeof(Payload)); }
    void LoadState(TStream &stream) override {
      int status = 0;
      stream.ReadWithStatus(&Payload, sizeof(Payload), status);
    }
    std::int32_t Kind = 0;
    std::int32_t Payload = 0;
  };

  // The objects the factory made, owned by the test as the strategic AI would own them.
  static std::vector<std::unique_ptr<TObjectDatabasesItem>> &Created() {
    static std::vector<std::unique_ptr<TObjectDatabasesItem>> created;
    return created;
  }
  static TSaveableCPP *CreateObject(std::int32_t kind, std::int32_t id) {
    if (kind < 0) {
      return nullptr; // unknown kind
    }
    Created().push_back(std::make_unique<TObjectDatabasesItem>(kind, id));
    return Created().back().get();
  }

  TNetworkableDatabase Networkable;
  TSaveableDatabase Saveable;
  TSaveableDatabaseCPP CPP;
};

// A container as scripts make them: it counts the units it is given.
class CountingLDContainer final : public LDContainer {
public:
  CountingLDContainer() = default;
  explicit CountingLDContainer(std::int32_t id) : LDContainer(id) {}
  void AddUnitToContainer(TBaseUnite *) override { ++Added; }
  int Added = 0;
};

TEST_F(ObjectDatabasesTest, ContainersLiveInTheSaveableDatabaseUntilTerminated) {
  CountingLDContainer fresh;
  CountingLDContainer rebuilt(40);
  EXPECT_EQ(Saveable.Find(fresh.GetObjectId()), &fresh);
  EXPECT_EQ(Saveable.Find(40), &rebuilt);
  EXPECT_STREQ(fresh.GetDebugName(), "LDContainer");
  LDContainer &asBase = fresh;
  asBase.AddUnitToContainer(nullptr);
  EXPECT_EQ(fresh.Added, 1);
  TSaveableNoTerminateCheck &asSaveable = rebuilt;
  EXPECT_TRUE(asSaveable.Terminate());
  EXPECT_EQ(Saveable.Find(40), nullptr);
  EXPECT_FALSE(asSaveable.UnregisterSaveable());
  std::int32_t shortLivedId = 0;
  {
    CountingLDContainer shortLived;
    shortLivedId = shortLived.GetObjectId();
    EXPECT_EQ(Saveable.Find(shortLivedId), &shortLived);
  }
  EXPECT_EQ(Saveable.Find(shortLivedId), nullptr) << "destruction leaves the database";
}

TEST_F(ObjectDatabasesTest, IdsFollowRegistrationAndLoadedIds) {
  TSaveableNoTerminateCheck a, b, c;
  EXPECT_EQ(a.GetObjectId(), 1);
  EXPECT_EQ(b.GetObjectId(), 2);
  EXPECT_EQ(c.GetObjectId(), 3);
  TSaveableNoTerminateCheck loaded(10);
  TSaveableNoTerminateCheck next;
  EXPECT_EQ(next.GetObjectId(), 11);
  TSaveableNoTerminateCheck older(5);
  EXPECT_EQ(Saveable.GetLastId(), 11u);
  EXPECT_EQ(Saveable.Find(5), &older);
  EXPECT_EQ(Saveable.Find(0), nullptr);
  EXPECT_EQ(Saveable.Find(12), nullptr);
  EXPECT_TRUE(b.Terminate());
  EXPECT_FALSE(b.Terminate());
  EXPECT_EQ(Saveable.Find(2), nullptr);

  TMemoryStream stream;
  WriteObjectReference(nullptr, stream);
  WriteObjectReference(&c, stream);
  stream.SetPosition(0);
  EXPECT_EQ(ReadObjectReference(&Saveable, stream), nullptr);
  EXPECT_EQ(ReadObjectReference(&Saveable, stream), &c);
  EXPECT_EQ(ReadObjectReference(&Saveable, stream), nullptr); // the stream has ended
  stream.SetPosition(4);
  EXPECT_EQ(LoadSaveableReference(stream), &c);
  stream.SetPosition(4);
  EXPECT_EQ(LoadNetworkableReference(stream), nullptr); // not a networkable
}

TEST_F(ObjectDatabasesTest, NetworkablesLeaveWhenDestroyedNotWhenKilled) {
  TNetworkable first(true);
  auto second = std::make_unique<TNetworkable>(first.GetObjectId(), true);
  EXPECT_EQ(Networkable.Find(first.GetObjectId()), &first);
  second->Kill();
  second.reset();
  EXPECT_EQ(Networkable.Find(first.GetObjectId()), &first);

  first.QelFonctionalKill(); // killed only: still named by commands and saves
  EXPECT_EQ(Networkable.Find(first.GetObjectId()), &first);
  first.Kill(); // its holders drop it
  EXPECT_EQ(Networkable.Find(first.GetObjectId()), nullptr);

  std::int32_t id = 0;
  {
    TNetworkable deletedAlive(true);
    id = deletedAlive.GetObjectId();
    EXPECT_EQ(Networkable.Find(id), &deletedAlive);
  }
  EXPECT_EQ(Networkable.Find(id), nullptr);
}

TEST_F(ObjectDatabasesTest, CppTableKeepsCounterIdsAndKindsThroughASave) {
  TMemoryStream stream;
  {
    TObjectDatabasesItem a;
    a.Kind = 4;
    a.Payload = 40;
    TObjectDatabasesItem b;
    b.Kind = 7;
    b.Payload = 70;
    EXPECT_EQ(a.GetObjectId(), 1);
    EXPECT_EQ(b.GetObjectId(), 2);
    CPP.FillState(stream);
  }
  EXPECT_EQ(CPP.Find(1), nullptr);

  TSaveableDatabaseCPP restored;
  TWorldDatabases databases = GetWorldDatabases();
  databases.SaveableCPP = &restored;
  SetWorldDatabases(databases);
  stream.SetPosition(0);
  ASSERT_TRUE(restored.LoadState(stream));
  EXPECT_EQ(restored.GetCounter(), 3);
  auto *a = dynamic_cast<TObjectDatabasesItem *>(restored.Find(1));
  auto *b = dynamic_cast<TObjectDatabasesItem *>(restored.Find(2));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->Kind, 4);
  EXPECT_EQ(a->Payload, 40);
  EXPECT_EQ(b->Kind, 7);
  EXPECT_EQ(b->Payload, 70);
  TObjectDatabasesItem later;
  EXPECT_EQ(later.GetObjectId(), 3);
  Created().clear();
  EXPECT_EQ(restored.Find(1), nullptr);
}

TEST_F(ObjectDatabasesTest, RobustnessCppLoadRefusesDamagedBlocks) {
  TMemoryStream source;
  {
    TObjectDatabasesItem a;
    a.Kind = 1;
    TObjectDatabasesItem b;
    b.Kind = 2;
    CPP.FillState(source);
  }
  const auto *data = static_cast<const unsigned char *>(source.GetData());
  const std::vector<unsigned char> valid(data, data + source.GetSize());
  auto load = [](const std::vector<unsigned char> &bytes) {
    TSaveableDatabaseCPP table;
    TMemoryStream stream;
    if (!bytes.empty()) {
      stream.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
      stream.SetPosition(0);
    }
    TWorldDatabases databases = GetWorldDatabases();
    TSaveableDatabaseCPP *previous = databases.SaveableCPP;
    databases.SaveableCPP = &table;
    SetWorldDatabases(databases);
    const bool loaded = table.LoadState(stream);
    Created().clear();
    databases.SaveableCPP = previous;
    SetWorldDatabases(databases);
    return loaded;
  };
  EXPECT_TRUE(load(valid));
  // Cut inside the pairs: refused before anything is created.
  for (std::size_t size = 0; size < 8 + 16; ++size) {
    EXPECT_FALSE(load(std::vector<unsigned char>(valid.begin(), valid.begin() + size))) << size;
  }
  for (std::size_t i = 0; i < valid.size(); ++i) {
    auto flipped = valid;
    flipped[i] ^= 0x80;
    load(flipped);
  }
  const std::vector<unsigned char> huge = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
  EXPECT_FALSE(load(huge));
  // A repeated id: the first object keeps it and the load reports the damage.
  const std::vector<unsigned char> repeated = {3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                                               1, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_FALSE(load(repeated));
}

// A refused block leaves the table as it was: its counter and its entries, nothing entered of
// the objects made before the refusal.
TEST_F(ObjectDatabasesTest, ARefusedCppLoadLeavesTheTableAsItWas) {
  TSaveableDatabaseCPP table;
  TWorldDatabases databases = GetWorldDatabases();
  databases.SaveableCPP = &table;
  SetWorldDatabases(databases);
  TObjectDatabasesItem held;
  ASSERT_EQ(held.GetObjectId(), 1);
  // Counter 50, then (id, kind) pairs; kind -1 is one the factory does not know.
  using Words = std::vector<std::int32_t>;
  const struct {
    const char *Name;
    Words Block;
  } cases[] = {
      {"an unknown kind after a good one", Words{50, 2, 20, 1, 21, -1, 0, 0}},
      {"an id twice in the block", Words{50, 2, 20, 1, 20, 2, 0, 0}},
      {"an id the table holds", Words{50, 2, 20, 1, 1, 2, 0, 0}},
  };
  for (const auto &test : cases) {
    TMemoryStream stream;
    stream.Write(test.Block.data(), std::uint32_t(test.Block.size() * sizeof(std::int32_t)));
    stream.SetPosition(0);
    EXPECT_FALSE(table.LoadState(stream)) << test.Name;
    EXPECT_EQ(table.GetCounter(), 2) << test.Name;
    EXPECT_EQ(table.GetCount(), 1u) << test.Name;
    EXPECT_EQ(table.Find(20), nullptr) << test.Name;
    EXPECT_EQ(table.Find(1), &held) << test.Name;
  }
  Created().clear();
  databases.SaveableCPP = &CPP;
  SetWorldDatabases(databases);
}

} // namespace
} // namespace Qelvane::IA
