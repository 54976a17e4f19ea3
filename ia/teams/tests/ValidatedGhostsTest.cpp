// A side's validated placement ghosts: which ghosts a build or production order at a point takes
// (the first standing there, directly or through its chain's next ghost, then the later ghosts of
// its company), and which stay.
#include "ia/teams/ValidatedGhosts.h"
#include "ia/Team.h"
#include "ia/modules/QelGameModuleInstanceWorldController.h"
#include "ia/settlement/GameWorldBank.h"
#include "ia/settlement/GameWorldDescriptor.h"
#include "ia/states/CompanyQueries.h"
#include "ia/world/World.h"
#include "ia/world/tests/ControllerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Qelvane::IA {
namespace {

using Handles = evector<TModularUnitId>;

class GhostModule final : public TModuleInstance, public IPlacementGhostModule {
public:
  Vector3 GetGhostPosition() const override { return Position; }
  TModularUnitId GetNextGhost() const override { return Next; }
  Vector3 Position{};
  TModularUnitId Next;
};

class CompanyModule final : public TModuleInstance, public ICompanyMemberModule {
public:
  TModularUnitId GetCompanyId() const override { return Company; }
  TModularUnitId Company;
};

// A game world with the ghost and company controllers; ghosts are made by slot.
class ValidatedGhostsWorld : public ::testing::Test {
protected:
  void SetUp() override {
    Names = ControllerTest::MakeNamesManager();
    Game = ControllerTest::NewData<TGameWorldDescriptor>();
    for (TControllerNameToken name :
         {Names->GetGhostManagerControllerName(), Names->GetCompanyUnitControllerName()}) {
      auto controller = ControllerTest::NewData<TQelGameModuleInstanceWorldControllerDescriptor>();
      controller->Name = name;
      controller->NeedIndexedModules = true;
      controller->CallQelLoaded(nullptr);
      Game->Controllers.push_back(controller);
    }
    TGameWorldBank::GetBank().Register(Game.Get());
    TGameWorldBank::GetBank().CreateWorlds(nullptr);
  }
  void TearDown() override {
    TGameWorldBank::GetBank().DestroyWorlds();
    TGameWorldBank::GetBank().Unregister(Game.Get());
  }
  TWorldController &ControllerOf(TControllerNameToken name) {
    return *TGameWorldBank::GetBank().GetController(name);
  }
  // A ghost at the position; in the company when one is given; its chain's next ghost when given.
  TModularUnitId Ghost(std::uint32_t slot, Vector3 position, TModularUnitId company = {},
                       TModularUnitId next = {}) {
    const TModularUnitId id(slot);
    auto &ghost = *Ghosts.emplace_back(std::make_unique<GhostModule>());
    ghost.Position = position;
    ghost.Next = next;
    ControllerOf(Names->GetGhostManagerControllerName()).RegisterModule(id, &ghost, true, false);
    if (company.IsValid()) {
      auto &member = *Companies.emplace_back(std::make_unique<CompanyModule>());
      member.Company = company;
      ControllerOf(Names->GetCompanyUnitControllerName()).RegisterModule(id, &member, true, false);
    }
    return id;
  }

  refptr<TControllerNamesManager> Names;
  refptr<TGameWorldDescriptor> Game;
  std::vector<std::unique_ptr<GhostModule>> Ghosts;
  std::vector<std::unique_ptr<CompanyModule>> Companies;
  const Vector3 Point{100.0f, 200.0f, 5.0f};
};

TEST_F(ValidatedGhostsWorld, ABuildOrderTakesTheGhostAtThePointThenTheLaterGhostsOfItsCompany) {
  const TModularUnitId company(40);
  const TModularUnitId other(41);
  TValidatedGhosts ghosts;
  const TModularUnitId before = Ghost(1, Vector3{0.0f, 0.0f, 0.0f}, company);
  const TModularUnitId first = Ghost(2, Point, company);
  const TModularUnitId elsewhere = Ghost(3, Vector3{7.0f, 8.0f, 0.0f}, company);
  const TModularUnitId stranger = Ghost(4, Point, other);
  const TModularUnitId loose = Ghost(5, Point);
  const TModularUnitId last = Ghost(6, Vector3{9.0f, 9.0f, 9.0f}, company);
  for (TModularUnitId ghost : {before, first, elsewhere, stranger, loose, last}) {
    ghosts.AddBuildingGhost(ghost);
  }
  Handles out;
  ghosts.TakeBuildingGhostsAt(Point, out);
  EXPECT_EQ(out, (Handles{first, elsewhere, last}));
  EXPECT_EQ(ghosts.GetBuildingGhosts(), (Handles{before, stranger, loose}))
      << "a ghost before the first match stays, even of the company";

  Handles none;
  ghosts.TakeBuildingGhostsAt(Vector3{100.0f, 200.0f, 5.5f}, none);
  EXPECT_TRUE(none.empty()) << "points are compared exactly, z included";
  EXPECT_EQ(ghosts.GetBuildingGhosts().size(), 3u);
}

TEST_F(ValidatedGhostsWorld, AGhostWithoutCompanyIsTakenAloneAlsoThroughItsNextGhost) {
  TValidatedGhosts ghosts;
  const TModularUnitId target = Ghost(10, Point);
  const TModularUnitId chained = Ghost(11, Vector3{1.0f, 1.0f, 0.0f}, {}, target);
  const TModularUnitId alsoThere = Ghost(12, Point);
  ghosts.AddBuildingGhost(chained);
  ghosts.AddBuildingGhost(alsoThere);
  Handles out;
  ghosts.TakeBuildingGhostsAt(Point, out);
  EXPECT_EQ(out, Handles{chained}) << "its next ghost stands at the point; the walk ends there";
  EXPECT_EQ(ghosts.GetBuildingGhosts(), Handles{alsoThere});
}

TEST_F(ValidatedGhostsWorld, AProductionOrderTakesTheGhostsOfTheCompanyStandingThereInXAndY) {
  const TModularUnitId company = Ghost(50, Vector3{Point.x, Point.y, 99.0f});
  TValidatedGhosts ghosts;
  const TModularUnitId a = Ghost(20, Vector3{3.0f, 3.0f, 0.0f}, company);
  const TModularUnitId b = Ghost(21, Vector3{4.0f, 4.0f, 0.0f}, company);
  const TModularUnitId alone = Ghost(22, Point);
  ghosts.AddUnitGhost(alone);
  ghosts.AddUnitGhost(a);
  ghosts.AddUnitGhost(b);
  Handles out;
  ghosts.TakeUnitGhostsAt(Vector3{Point.x, Point.y, 0.0f}, out);
  EXPECT_EQ(out, (Handles{a, b})) << "z is not compared with the company's place";
  EXPECT_EQ(ghosts.GetUnitGhosts(), Handles{alone});

  Handles second;
  ghosts.AddUnitGhost(a);
  ghosts.TakeUnitGhostsAt(Point, second);
  EXPECT_EQ(second, Handles{alone}) << "a ghost matching by its own place is taken alone";
  EXPECT_EQ(ghosts.GetUnitGhosts(), Handles{a});
}

TEST(ValidatedGhosts, ASideKeepsItsGhostsUntilAnOrderTakesThem) {
  TWorld world;
  TTeam side(0, 0);
  side.AddValidatedBuildingGhost(TModularUnitId(3));
  side.AddValidatedUnitGhost(TModularUnitId(4));
  Handles out;
  side.TakeUnitGhostsAt(Vector3{}, out);
  EXPECT_TRUE(out.empty()) << "no ghost module: nothing stands anywhere";
  EXPECT_EQ(side.GetValidatedGhosts().GetBuildingGhosts(), Handles{TModularUnitId(3)});
  EXPECT_EQ(side.GetValidatedGhosts().GetUnitGhosts(), Handles{TModularUnitId(4)});
}

} // namespace
} // namespace Qelvane::IA
