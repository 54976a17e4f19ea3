// A company fed by the live services reads its members through their base units, the world's
// tick and the hexagon map.
#include "ia/modules/WorldCompanyServices.h"

#include "ia/data/tests/MapDataTestSupport.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/modules/Company.h"
#include "ia/modules/tests/CompanyTestPosition.h"
#include "ia/teams/HexagonMapConfig.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"
#include "ia/unit/tests/FakeMovementHandler.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

using LiveCompany = UnitTest::UnitWorld;

TEST_F(LiveCompany, MembersAreReadThroughTheirBaseUnits) {
  refptr<THexagonMapConfig> map = MapDataTest::NewMapData<THexagonMapConfig>();
  map->ParamWidthHexagon = 100.0f;
  map->ParamBorderWidthPercentHexagon = 0.2f;
  map->Setup(1000.0f, 1000.0f);
  World->SetTimeDeterministe(12);

  TUniteDescriptor kind;
  kind.Category = 3;
  kind.Radius = 4.0f;
  kind.Scale = 1.0f;
  TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::GetInstance();
  CompanyTest::FakeCompanyPosition positions[2];
  UnitTest::FakeMovementHandler handlers[2];
  TModularUnitId ids[2];
  positions[0].Position = {300.0f, 300.0f, 0.0f};
  positions[1].Position = {320.0f, 300.0f, 0.0f};
  handlers[0].Destination = {500.0f, 300.0f, 0.0f};
  handlers[1].Destination = {500.0f, 300.0f, 0.0f};
  for (int i = 0; i < 2; ++i) {
    TBaseUnite &unit = MakeUnit();
    ids[i] = bank->AllocateId(0);
    unit.SetId(ids[i]);
    bank->RegisterUnit(ids[i], &unit);
    unit.SetUniteDescriptor(&kind);
    unit.SetPositionModule(&positions[i], false);
    unit.SetMouvementHandler(&handlers[i]);
  }
  Units[1]->SetStatusFlag(26);

  TWorldCompanyServices services;
  EXPECT_FALSE(services.IsAlive(TModularUnitId()));
  EXPECT_EQ(services.PositionOf(TModularUnitId(0x7FFF0000)), nullptr);
  EXPECT_EQ(services.GetCurrentTick(), 12);

  TCompany company(TModularUnitId(), &kind, services);
  EXPECT_EQ(company.GetStopTick(), 12);
  company.AddUnit(ids[0]);
  company.AddUnit(ids[1]);
  EXPECT_FLOAT_EQ(company.GetCentre().x, 310.0f);
  EXPECT_EQ(company.GetCommonCategory(), 3);
  EXPECT_TRUE(company.HasUnitWithFlag(26));
  EXPECT_TRUE(company.IsAllMobile());
  EXPECT_EQ(company.GetMovementAbilities(), TCompany::kAllAbilities);
  // The spread radius is 2: the member 10 behind the centre hurries, the one ahead waits.
  EXPECT_FLOAT_EQ(handlers[0].GetSpeedModifier(0, TCompany::kCohesionSpeedSlot), 1.5f);
  EXPECT_FLOAT_EQ(handlers[1].GetSpeedModifier(0, TCompany::kCohesionSpeedSlot), 0.5f);
  const std::int32_t cell = map->GetCellIndexAt(310.0f, 300.0f);
  ASSERT_GE(cell, 0);
  EXPECT_EQ(company.GetCurrentCell(), cell);
  EXPECT_EQ(company.GetPreviousCell(), cell);
  EXPECT_FLOAT_EQ(company.GetCellCentre().x, map->GetCellCentre(cell).x);

  for (const auto &unit : Units) {
    unit->SetPositionModule(nullptr, false);
    unit->SetMouvementHandler(nullptr);
  }
}

} // namespace
} // namespace Qelvane::IA
