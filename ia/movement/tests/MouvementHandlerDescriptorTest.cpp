// The movement handler descriptors: the kinds they build through the world's controller, the
// sibling modules they name, and the compiled game world's controller.
#include "ia/gameplay/MouvementHandlerBarycentreDescriptor.h"
#include "ia/gameplay/MouvementHandlerCadavreDescriptor.h"
#include "ia/gameplay/MouvementHandlerControllerDescriptor.h"
#include "ia/gameplay/MouvementHandlerLandVehicleDescriptor.h"
#include "ia/unit/ModularUnitDynamicParameters.h"
#include "ia/movement/MouvementHandlerController.h"
#include "ia/settlement/GameWorldBank.h"
#include "ia/unit/UnitCreationParameters.h"
#include "ia/unit/tests/UnitTestData.h"
#include "ia/world/ControllerNameToken.h"

#include <gtest/gtest.h>

#include <memory>

namespace Qelvane::IA {
namespace {

TEST(MouvementHandlerDescriptors, EachDescriptorAnswersItsKind) {
  EXPECT_EQ(TMouvementHandlerLandVehicleDescriptor().GetHandlerKind(), kHandlerLandVehicle);
  EXPECT_EQ(TMouvementHandler_BarycentreModuleDescriptor().GetHandlerKind(), kHandlerBarycentre);
  EXPECT_EQ(TMouvementHandler_Cadavre_Descriptor().GetHandlerKind(), kHandlerCadavre);
  EXPECT_EQ(TMouvementHandlerDescriptor().GetHandlerKind(), -1);
}

TEST(MouvementHandlerDescriptors, NamesResolveToTheUnitsModulesOrToNone) {
  TModuleInstance position;
  TModuleInstance other;
  TModuleInstanceMap modules;
  modules.FindOrInsert(TModuleNameToken("Position")).Item->second = &position;
  modules.FindOrInsert(TModuleNameToken("Other")).Item->second = &other;
  TMouvementHandler_Cadavre_Descriptor descriptor;
  descriptor.Position = TModuleNameToken("Position");
  descriptor.CompanyUnit = TModuleNameToken("Company");
  const auto links = descriptor.ResolveModuleNames(modules);
  EXPECT_EQ(links.Position, &position);
  EXPECT_EQ(links.CompanyUnit, nullptr) << "a name the unit lacks";
  descriptor.Position = TModuleNameToken();
  EXPECT_EQ(descriptor.ResolveModuleNames(modules).Position, nullptr) << "no name set";
}

TEST(MouvementHandlerDescriptors, TheCompiledGameWorldStepsHandlersWithTheirController) {
  UnitTest::UnitTestData data("Simulation");
  ASSERT_TRUE(data.IsLoaded());
  TGameWorldBank::GetBank().CreateWorlds(nullptr);
  auto *controller = dynamic_cast<TMouvementHandlerController *>(
      TGameWorldBank::GetBank().GetController(TControllerNameToken("MouvementHandlerController")));
  ASSERT_NE(controller, nullptr);
  // A corpse descriptor bound to that controller builds a corpse handler filed as inactive.
  TMouvementHandler_Cadavre_Descriptor descriptor;
  descriptor.ControllerName = TControllerNameToken("MouvementHandlerController");
  TModularUnitDynamicParameters request;
  TUnitCreationParameters params;
  std::unique_ptr<TModuleInstance> handler(
      descriptor.CreateInstance(TModularUnitId(), request, params));
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(static_cast<TMouvementHandler *>(handler.get())->GetHandlerKind(), kHandlerCadavre);
  EXPECT_EQ(controller->GetHandlerCount(), 1);
  controller->DestroyModuleInstance(0, handler.release());
  EXPECT_EQ(controller->GetHandlerCount(), 0);
  TGameWorldBank::GetBank().DestroyWorlds();
}

} // namespace
} // namespace Qelvane::IA
