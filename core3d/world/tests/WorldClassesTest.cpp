// The world classes data names: their class names, their chain of parents and their defaults.
#include "core3d/visibility/MobileWorld.h"
#include "core3d/visibility/WorldWithVisibility.h"
#include "core3d/world/World3D.h"
#include "core3d/world/WorldFloor.h"
#include "core3d/world/WorldFloorAlias.h"
#include "core3d/world/WorldFloorFlat.h"
#include "core3d/world/WorldFloorProxy.h"
#include "core3d/world/tests/FloorTestSupport.h"
#include "reflection/rtti/AbstractProperty.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/MetaClassRegistry.h"
#include "sequencing/WorldWithActions.h"

#include <gtest/gtest.h>

#include <string>

namespace Qelvane::Core3dTest {
namespace {

TEST(WorldClasses, RegisteredUnderTheirNamesWithTheirParents) {
  struct TClassCase {
    RTTI::TMetaClass *metaClass;
    RTTI::TMetaClass *parent;
    const char *name;
    bool creatable;
  };
  const TClassCase cases[] = {
      {TMobileWorld::StaticMetaClass(), RTTI::TBaseClass::StaticMetaClass(), "TMobileWorld", true},
      {TWorldWithVisibility::StaticMetaClass(), TMobileWorld::StaticMetaClass(),
       "TWorldWithVisibility", true},
      {TWorldWithActions::StaticMetaClass(), TWorldWithVisibility::StaticMetaClass(),
       "TWorldWithActions", true},
      {TWorld3D::StaticMetaClass(), TWorldWithActions::StaticMetaClass(), "TWorld3D", true},
      {TWorldFloor::StaticMetaClass(), RTTI::TBaseClass::StaticMetaClass(), "TWorldFloor", false},
      {TWorldFloorFlat::StaticMetaClass(), TWorldFloor::StaticMetaClass(), "TWorldFloorFlat", true},
      {TWorldFloorAlias::StaticMetaClass(), TWorldFloor::StaticMetaClass(), "TWorldFloorAlias",
       true},
      {TWorldFloorProxy::StaticMetaClass(), RTTI::TBaseClass::StaticMetaClass(), "TWorldFloorProxy",
       true},
  };
  for (const TClassCase &c : cases) {
    EXPECT_EQ(c.metaClass->GetParent(), c.parent) << c.name;
    EXPECT_EQ(RTTI::TMetaClassRegistry::GetInstance()->FindMetaClass(c.name), c.metaClass)
        << c.name;
    RTTI::TBaseClass *object = c.metaClass->CreateInstance();
    EXPECT_EQ(object != nullptr, c.creatable) << c.name;
    delete object;
  }
}

TEST(WorldClasses, FloorPropertiesInRegistrationOrder) {
  const std::string expected[] = {"KernelSizeForMatrixTangent", "World", "WorldFloorProxy",
                                  "MemoizerSpatialPeriod"};
  RTTI::TMetaClass *metaClass = TWorldFloor::StaticMetaClass();
  const RTTI::TMetaClass::TPropertyTable &properties = metaClass->GetProperties();
  ASSERT_EQ(properties.size(), 4u);
  for (std::uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(std::string(properties[i].Name.c_str()), expected[i]) << i;
  }
  EXPECT_NE(TWorldFloorFlat::StaticMetaClass()->FindProperty("Min"), nullptr);
  EXPECT_NE(TWorldFloorFlat::StaticMetaClass()->FindProperty("Max"), nullptr);
  EXPECT_NE(TWorldFloorAlias::StaticMetaClass()->FindProperty("Alias"), nullptr);
}

TEST(WorldClasses, WorldsStartWithoutRootsOrFloor) {
  const refptr<TWorld3D> world = NewObject<TWorld3D>();
  EXPECT_EQ(world->GetRootMobile(), nullptr);
  EXPECT_EQ(world->GetActionsRootMobile(), nullptr);
  EXPECT_EQ(world->GetActionsRootInstance(), nullptr);
  EXPECT_EQ(world->GetFloor(), nullptr);
  const refptr<TWorldFloorFlat> floor = NewObject<TWorldFloorFlat>();
  EXPECT_FALSE(floor->IsRegistered());
  EXPECT_EQ(floor->GetWorld(), nullptr);
  EXPECT_EQ(floor->GetMemoizer(), nullptr);
  EXPECT_EQ(floor->KernelSizeForMatrixTangent, 0.0f);
  EXPECT_EQ(floor->MemoizerSpatialPeriod, 0.0f);
  EXPECT_EQ(floor->GetBoxMax(), (Vector4{0, 0, 0, 1}));
  world->UnregisterFloor(floor.Get());
  EXPECT_EQ(world->GetFloor(), nullptr) << "forgetting a floor it does not know changes nothing";
}

} // namespace
} // namespace Qelvane::Core3dTest
