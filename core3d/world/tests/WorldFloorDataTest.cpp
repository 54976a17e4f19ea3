// The ground as the game loads it: the generated binary of a transaction compiled from NDF text
// (data/ndf/tests/WorldFloorBattle), holding the default 3D world, a flat floor naming it and a
// floor proxy, loaded through the real transaction loader.
#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "core/testsupport/TestProgramPaths.h"
#include "core3d/world/World3D.h"
#include "core3d/world/WorldFloorFlat.h"
#include "core3d/world/WorldFloorProxy.h"
#include "core3d/world/tests/FloorTestSupport.h"
#include "reflection/ndf/NDFTransaction.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/rtti/MetaClass.h"

#include <gtest/gtest.h>

namespace Qelvane::Core3dTest {
namespace {

class WorldFloorData : public testing::Test {
protected:
  void SetUp() override {
    delete TNdfDatabase::GetInstance();
    Database = new TNdfDatabase();
    Alias = TMountAliasToken("Plovar");
    FileSystem = new TVirtualFileSystem();
    FileSystem->Mount(Alias,
                      new TFileSystemComponentRealDisk(
                          Qelvane::TestSupport::PathFromTestProgram(QEL_NDF_OUTPUT_DIR), false));
    Transaction = NewObject<TNDFTransaction>();
    Transaction->BaseName = TFileName::FromPath("WorldFloorBattle");
    ASSERT_TRUE(Transaction->Load());
  }
  void TearDown() override {
    Transaction = nullptr;
    delete FileSystem;
    delete Database;
  }

  template <class T> refptr<T> Named(const char *name) const {
    refptr<RTTI::TBaseClass> object;
    if (!Database->GetObjectAtPath(TNdfName(name), object) || object == nullptr ||
        !T::StaticMetaClass()->IsKindOf(object.Get())) {
      return refptr<T>();
    }
    return refptr<T>(static_cast<T *>(object.Get()));
  }

  TNdfDatabase *Database = nullptr;
  TMountAliasToken Alias;
  TVirtualFileSystem *FileSystem = nullptr;
  refptr<TNDFTransaction> Transaction;
};

TEST_F(WorldFloorData, LoadedFloorRegistersWithTheWorldAndFillsTheProxy) {
  refptr<TWorld3D> world = Named<TWorld3D>("$/M3D/Scene/DefaultWorld");
  refptr<TWorldFloorFlat> floor = Named<TWorldFloorFlat>("$/M3D/Scene/DefaultFloor");
  refptr<TWorldFloorProxy> proxy = Named<TWorldFloorProxy>("$/M3D/Scene/DefaultFloorProxy");
  ASSERT_NE(world, nullptr);
  ASSERT_NE(floor, nullptr);
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(floor->Max.z, 5.0f);
  EXPECT_EQ(floor->GetWorld(), world.Get());
  EXPECT_TRUE(floor->IsRegistered());
  EXPECT_EQ(world->GetFloor(), floor.Get());
  EXPECT_EQ(proxy->GetFloor(), floor.Get());
  EXPECT_EQ(floor->GetWorldFloorProxy(), proxy.Get());
  // The simulation's altitude: the ground of the default world.
  EXPECT_EQ(world->GetFloor()->GetHeightAtPosition(Vector4{25600, 100, 0, 1}, nullptr), 5.0f);
}

TEST_F(WorldFloorData, ReleasingTheFloorClearsWorldAndProxy) {
  refptr<TWorld3D> world = Named<TWorld3D>("$/M3D/Scene/DefaultWorld");
  refptr<TWorldFloorProxy> proxy = Named<TWorldFloorProxy>("$/M3D/Scene/DefaultFloorProxy");
  ASSERT_NE(world->GetFloor(), nullptr);
  Transaction->Unload();
  EXPECT_EQ(world->GetFloor(), nullptr);
  EXPECT_EQ(proxy->GetFloor(), nullptr);
}

TEST_F(WorldFloorData, WorldGoingFirstUntiesTheFloor) {
  refptr<TWorldFloorFlat> floor = Named<TWorldFloorFlat>("$/M3D/Scene/DefaultFloor");
  refptr<TWorldFloorProxy> proxy = Named<TWorldFloorProxy>("$/M3D/Scene/DefaultFloorProxy");
  ASSERT_TRUE(floor->IsRegistered());
  Transaction->Unload();
  EXPECT_FALSE(floor->IsRegistered()) << "the world cleared the flag when it went";
  EXPECT_EQ(proxy->GetFloor(), floor.Get());
  floor = nullptr; // must not reach the dead world
  EXPECT_EQ(proxy->GetFloor(), nullptr);
}

TEST_F(WorldFloorData, SecondFloorOfAWorldUntiesTheFirst) {
  refptr<TWorld3D> world = Named<TWorld3D>("$/M3D/Scene/DefaultWorld");
  refptr<TWorldFloorFlat> first = Named<TWorldFloorFlat>("$/M3D/Scene/DefaultFloor");
  // A second floor naming the loaded world: its data imports the world by its name.
  const evector<refptr<RTTI::TBaseClass>> loaded = LoadTestTransaction("WorldFloorSecondFloor");
  ASSERT_EQ(loaded.size(), 1u);
  refptr<TWorldFloorFlat> second(static_cast<TWorldFloorFlat *>(loaded[0].Get()));
  ASSERT_EQ(second->GetWorld(), world.Get());
  EXPECT_EQ(world->GetFloor(), second.Get());
  EXPECT_FALSE(first->IsRegistered());
  first = nullptr;
  Transaction->Unload();
  EXPECT_EQ(world->GetFloor(), second.Get()) << "the untied floor did not unregister the other";
  world = nullptr;
  EXPECT_FALSE(second->IsRegistered());
}

} // namespace
} // namespace Qelvane::Core3dTest
