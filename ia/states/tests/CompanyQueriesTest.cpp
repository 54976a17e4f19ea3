// The compiled game world carries the controllers of the fog of war, and units outside any
// company answer as companies of one.
#include "ia/settlement/GameWorldBank.h"
#include "ia/states/CompanyQueries.h"
#include "ia/unit/tests/UnitTestData.h"
#include "ia/world/ControllerNameToken.h"
#include "ia/world/WorldController.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

TEST(FogOfWarData, TheGameWorldHasTheControllersAndLoneUnitsAreTheirOwnCompany) {
  UnitTest::UnitTestData data("Simulation");
  ASSERT_TRUE(data.IsLoaded());
  TGameWorldBank::GetBank().CreateWorlds(nullptr);
  for (const char *name : {"VisibilityController", "ScannerController",
                           "ScannerConfigurationController"}) {
    EXPECT_NE(TGameWorldBank::GetBank().GetController(TControllerNameToken(name)), nullptr)
        << name;
  }
  const TModularUnitId unit(0x00010004);
  EXPECT_EQ(GetCompanyOf(unit), unit);
  EXPECT_EQ(GetCompanyUnits(unit), (evector<TModularUnitId>{unit}));
  EXPECT_EQ(GetCompanyOf(TModularUnitId()), TModularUnitId());
  TGameWorldBank::GetBank().DestroyWorlds();
}

} // namespace
} // namespace Qelvane::IA
