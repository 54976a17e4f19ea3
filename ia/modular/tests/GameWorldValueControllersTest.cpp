// The compiled game world carries one value controller per value type, so kinds' value modules
// find their arrays in a battle.
#include "core/math/QelVector.h"
#include "ia/modular/ValueModule.h"
#include "ia/settlement/GameWorldBank.h"
#include "ia/unit/tests/UnitTestData.h"
#include "ia/world/ControllerNameToken.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Qelvane::IA {
namespace {

template <class T> bool GameWorldHasValueController(const char *name) {
  return dynamic_cast<TValueModuleWorldController<T> *>(
             TGameWorldBank::GetBank().GetController(TControllerNameToken(name))) != nullptr;
}

TEST(GameWorldValueControllers, TheCompiledGameWorldHasOneValueControllerPerType) {
  UnitTest::UnitTestData data("Simulation");
  ASSERT_TRUE(data.IsLoaded());
  TGameWorldBank::GetBank().CreateWorlds(nullptr);
  EXPECT_TRUE(GameWorldHasValueController<std::int32_t>("IntValueController"));
  EXPECT_TRUE(GameWorldHasValueController<float>("FloatValueController"));
  EXPECT_TRUE(GameWorldHasValueController<Vector2>("Float2ValueController"));
  EXPECT_TRUE(GameWorldHasValueController<Vector3>("Float3ValueController"));
  // A module controller of the same world is not taken for a value controller.
  EXPECT_FALSE(GameWorldHasValueController<float>("FxController"));
  TGameWorldBank::GetBank().DestroyWorlds();
}

} // namespace
} // namespace Qelvane::IA
