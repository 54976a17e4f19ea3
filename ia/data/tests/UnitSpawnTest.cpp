// The spawn of units and companies: the company object first with its members' handles, units
// placed on hexagons or in a formation, the unit count rule, standalone kinds, other games, a
// company that cannot be made, and units taken out of the world before their company.
#include "ia/data/UnitSpawn.h"
#include "ia/GameType.h"
#include "ia/data/CompanySpawnPlacement.h"
#include "ia/data/TunableConstante.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/modular/tests/ModularTestSupport.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/ModularUnitIdAllocatorBankDescriptor.h"
#include "ia/unit/UnitCreation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

using namespace ModularTest;

// What one object of a spawn was made with.
struct SpawnMade {
  std::string Kind;
  TModularUnitId Handle;
  Vector3 Position;
  std::vector<TModularUnitId> Members;
};

// Records each object made (its position read from the creation parameters, as the position
// module reads it), then makes a recording module.
class SpawnRecordDescriptor final : public TModuleDescriptor {
public:
  SpawnRecordDescriptor(std::string name, std::vector<SpawnMade> &made, Strings &log)
      : Name(std::move(name)), Made(made), Log(log) {}
  TModuleInstance *CreateInstance(const TModularUnitId &id, TModularUnitDynamicParameters &request,
                                  TUnitCreationParameters &params) const override {
    TCreationFloat3 position;
    params.Get(TUnitCreationParameters::kTagPosition, TUnitCreationParameters::kAnyModule,
               position);
    Made.push_back({Name, id,
                    Vector3{position.Values[0], position.Values[1], position.Values[2]},
                    std::vector<TModularUnitId>(request.Handles.begin(), request.Handles.end())});
    return new RecordingModule(this, Name, Log);
  }
  std::string Name;
  std::vector<SpawnMade> &Made;
  Strings &Log;
};

// A unit kind built in code whose units carry one recording module; it may refuse to make units.
class SpawnKind final : public TUniteDescriptor {
public:
  SpawnKind(const char *name, std::vector<SpawnMade> &made, Strings &log) {
    Modules.push_back({TModuleNameToken("Record"),
                       refptr<TModuleDescriptor>(new SpawnRecordDescriptor(name, made, log))});
  }
  TModularUnitInstance *CreateModularUnit(TModularUnitDynamicParameters &request,
                                          const float *position, float heading,
                                          bool networkable) override {
    return Refuses ? nullptr
                   : TUniteDescriptor::CreateModularUnit(request, position, heading, networkable);
  }
  bool Refuses = false;
};

// Hexagons and formations of the test: hexagons one apart along x from the chosen one, as many
// as allowed; formation places one apart along y.
class SpawnPlacement final : public ICompanySpawnPlacement {
public:
  Vector3 ChooseHexagon(const TUniteDescriptor &, const Vector3 &position) override {
    return Vector3{position.x + 100.0f, position.y, position.z};
  }
  void FindFreeHexagons(const TUniteDescriptor &, const Vector3 &centre, std::uint32_t count,
                        evector<Vector3> &out) override {
    for (std::uint32_t i = 0; i < count && i < FreeHexagons; ++i) {
      out.push_back(Vector3{centre.x + static_cast<float>(i), centre.y, 99.0f});
    }
  }
  void BuildFormation(const Vector3 &centre, std::uint32_t count, float spacing,
                      std::int32_t formation, evector<Vector3> &out) override {
    Formations.push_back(formation);
    Spacings.push_back(spacing);
    for (std::uint32_t i = 0; i < count && i < FormationPlaces; ++i) {
      out.push_back(Vector3{centre.x, centre.y + spacing * static_cast<float>(i), centre.z});
    }
  }
  std::uint32_t FreeHexagons = 100;
  std::uint32_t FormationPlaces = 100;
  std::vector<std::int32_t> Formations;
  std::vector<float> Spacings;
};

class UnitSpawnTest : public ::testing::Test {
protected:
  void SetUp() override {
    PreviousGameType = GetGameType();
    PreviousHexagons = TunableStatics::UseHexagons;
    SetGameType(kGameTypeKordane);
    TunableStatics::UseHexagons = false;
    auto bankData = NewData<TModularUnitIdAllocatorBankDescriptor>();
    bankData->AllocatorCount = 2;
    bankData->GrowSize = 10;
    Bank = TModularUnitIdAllocatorBank::Create(bankData.Get());
    Company.WorldIndex = 1;
    Units.CompanyDescriptor = CompanyKind;
    Units.EspaceEntreMembreCompany = 7.0f;
    Request.CreationKind = 1;
    Request.Position[0] = 10.0f;
    Request.Position[1] = 20.0f;
    Request.Position[2] = 3.0f;
  }
  void TearDown() override {
    std::vector<TModularUnitInstance *> spawned;
    for (std::uint16_t page = 0; page < 2; ++page) {
      for (TModularUnitId id : Bank->GetPage(page).Ids) {
        spawned.push_back(Bank->Resolve(id));
      }
    }
    for (TModularUnitInstance *unit : spawned) {
      DestroyCreatedUnit(unit);
    }
    Units.CompanyDescriptor = nullptr;
    TModularUnitIdAllocatorBank::Destroy();
    SetCompanySpawnPlacement(nullptr);
    TunableStatics::UseHexagons = PreviousHexagons;
    SetGameType(PreviousGameType);
  }
  TModularUnitInstance *Spawn(bool outOfWorld = false) {
    return SpawnUnitOrCompany(Request, Params, Units, kUnitCreationAllOptions, outOfWorld);
  }
  std::vector<Vector3> UnitPositions() const {
    std::vector<Vector3> positions;
    for (const SpawnMade &made : Made) {
      if (made.Kind == "unit") {
        positions.push_back(made.Position);
      }
    }
    return positions;
  }

  std::uint32_t PreviousGameType = 0;
  bool PreviousHexagons = false;
  TModularUnitIdAllocatorBank *Bank = nullptr;
  std::vector<SpawnMade> Made;
  Strings Log;
  refptr<SpawnKind> CompanyKind{new SpawnKind("company", Made, Log)};
  refptr<SpawnKind> UnitKind{new SpawnKind("unit", Made, Log)};
  SpawnKind &Company = *CompanyKind;
  SpawnKind &Units = *UnitKind;
  TModularUnitDynamicParameters Request;
  TUnitCreationParameters Params;
};

TEST_F(UnitSpawnTest, TheCompanyIsMadeFirstWithItsMembersHandles) {
  Units.NbUniteInCompagnieToSpawn = 3;
  TModularUnitInstance *first = Spawn();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(Made.size(), 4u);
  // Three unit handles on the units' page, then the company's on its own.
  EXPECT_EQ(Made[0].Kind, "company");
  EXPECT_EQ(Made[0].Handle, TModularUnitId(0u, 1u));
  EXPECT_EQ(Made[0].Members, (std::vector<TModularUnitId>{
                                 TModularUnitId(0u, 0u), TModularUnitId(1u, 0u),
                                 TModularUnitId(2u, 0u)}));
  for (std::uint32_t i = 1; i < 4; ++i) {
    EXPECT_EQ(Made[i].Kind, "unit");
    EXPECT_EQ(Made[i].Handle, TModularUnitId(i - 1, 0u));
  }
  EXPECT_EQ(first->GetId(), TModularUnitId(0u, 0u));
  EXPECT_EQ(Bank->Resolve(Made[0].Handle)->GetDescriptor(), CompanyKind.Get());
  // Without placement services every unit stands at the requested point.
  EXPECT_EQ(UnitPositions(), (std::vector<Vector3>(3, Vector3{10.0f, 20.0f, 3.0f})));
  EXPECT_EQ(Made[0].Position, (Vector3{10.0f, 20.0f, 3.0f}));
}

TEST_F(UnitSpawnTest, TheUnitCountFallsBackToTheMaximumThenToOne) {
  const struct {
    std::int32_t ToSpawn;
    std::int32_t Max;
    std::uint32_t Count;
  } cases[] = {{4, 6, 4}, {0, 6, 6}, {-2, 5, 5}, {0, 0, 1}, {0, -1, 1}};
  for (const auto &c : cases) {
    Units.NbUniteInCompagnieToSpawn = c.ToSpawn;
    Units.NbUniteInCompagnieMax = c.Max;
    EXPECT_EQ(GetCompanyUnitCount(Units), c.Count) << c.ToSpawn << " " << c.Max;
  }
  // Both counts 0: one unit (and its company).
  ASSERT_NE(Spawn(), nullptr);
  EXPECT_EQ(UnitPositions().size(), 1u);
  EXPECT_EQ(Made.size(), 2u);
}

TEST_F(UnitSpawnTest, WithoutHexagonsUnitsStandInFormationFourAndTheCompanyAtTheirMean) {
  SpawnPlacement placement;
  SetCompanySpawnPlacement(&placement);
  Units.NbUniteInCompagnieToSpawn = 3;
  ASSERT_NE(Spawn(), nullptr);
  EXPECT_EQ(placement.Formations, (std::vector<std::int32_t>{4}));
  EXPECT_EQ(placement.Spacings, (std::vector<float>{7.0f}));
  EXPECT_EQ(UnitPositions(), (std::vector<Vector3>{{10, 20, 3}, {10, 27, 3}, {10, 34, 3}}));
  EXPECT_EQ(Made[0].Position, (Vector3{10, 27, 3}));
}

TEST_F(UnitSpawnTest, WithHexagonsUnitsTakeFreeHexagonsElseAFormationOfTheirKind) {
  SpawnPlacement placement;
  SetCompanySpawnPlacement(&placement);
  TunableStatics::UseHexagons = true;
  Units.NbUniteInCompagnieToSpawn = 2;
  ASSERT_NE(Spawn(), nullptr);
  // Around the chosen hexagon (x + 100), at its height.
  EXPECT_EQ(UnitPositions(), (std::vector<Vector3>{{110, 20, 3}, {111, 20, 3}}));
  EXPECT_TRUE(placement.Formations.empty());

  // Too few free hexagons: formation 0, or 3 for a kind with flag 42.
  placement.FreeHexagons = 1;
  Made.clear();
  ASSERT_NE(Spawn(), nullptr);
  EXPECT_EQ(UnitPositions(), (std::vector<Vector3>{{110, 20, 3}, {110, 27, 3}}));
  Units.SetUnitKindWord(1, 1u << 10);
  // The formation gives one place only: the other unit stands at the centre.
  placement.FormationPlaces = 1;
  Made.clear();
  ASSERT_NE(Spawn(), nullptr);
  EXPECT_EQ(placement.Formations, (std::vector<std::int32_t>{0, 3}));
  EXPECT_EQ(UnitPositions(), (std::vector<Vector3>{{110, 20, 3}, {110, 20, 3}}));
}

TEST_F(UnitSpawnTest, StandaloneKindsKindsWithoutCompanyAndOtherGamesSpawnOneUnit) {
  Units.NbUniteInCompagnieToSpawn = 3;
  for (std::uint32_t flag : {4u, 23u, 62u}) {
    Units.SetUnitKindWord(flag / 32, 1u << (flag % 32));
    Made.clear();
    ASSERT_NE(Spawn(), nullptr) << flag;
    ASSERT_EQ(Made.size(), 1u) << flag;
    EXPECT_EQ(Made[0].Kind, "unit");
    Units.SetUnitKindWord(flag / 32, 0);
  }
  SetGameType(kGameTypeSettlement);
  Made.clear();
  ASSERT_NE(Spawn(), nullptr);
  EXPECT_EQ(Made.size(), 1u);
  SetGameType(kGameTypeKordane);
  Units.CompanyDescriptor = nullptr;
  Made.clear();
  ASSERT_NE(Spawn(), nullptr);
  EXPECT_EQ(Made.size(), 1u);
  Units.CompanyDescriptor = CompanyKind;
}

TEST_F(UnitSpawnTest, OutOfTheWorldTheUnitsLeaveBeforeTheirCompany) {
  Units.NbUniteInCompagnieToSpawn = 2;
  TModularUnitInstance *first = Spawn(true);
  ASSERT_NE(first, nullptr);
  const Strings removals(std::find(Log.begin(), Log.end(), "remove unit"), Log.end());
  EXPECT_EQ(removals, (Strings{"remove unit", "remove unit", "remove company"}));
  for (const SpawnMade &made : Made) {
    EXPECT_FALSE(Bank->Resolve(made.Handle)->IsInWorld()) << made.Kind;
  }
  // A single unit leaves too.
  Units.CompanyDescriptor = nullptr;
  Log.clear();
  TModularUnitInstance *single = Spawn(true);
  Units.CompanyDescriptor = CompanyKind;
  ASSERT_NE(single, nullptr);
  EXPECT_FALSE(single->IsInWorld());
  EXPECT_EQ(Log.back(), "remove unit");
}

TEST_F(UnitSpawnTest, ACompanyThatCannotBeMadeGivesEveryHandleBack) {
  Units.NbUniteInCompagnieToSpawn = 2;
  Company.Refuses = true;
  EXPECT_EQ(Spawn(), nullptr);
  EXPECT_TRUE(Bank->GetPage(0).Ids.empty());
  EXPECT_TRUE(Bank->GetPage(1).Ids.empty());
  ASSERT_EQ(Made.size(), 1u) << "no unit after the company failed";
  EXPECT_EQ(Bank->AllocateId(0), TModularUnitId(0u, 0u));
  TModularUnitId second = Bank->AllocateId(0);
  EXPECT_EQ(second, TModularUnitId(1u, 0u));
  EXPECT_EQ(Bank->AllocateId(1), TModularUnitId(0u, 1u));
}

} // namespace
} // namespace Qelvane::IA
