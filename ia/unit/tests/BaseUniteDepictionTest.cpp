// The base unit's depiction on the simulation side: its graphic instance (which descriptor, with
// which context, coloured how; taken from the position module or another unit; released only
// by its owner), its appearance manager (kind, display bits, colour variant, release), the fake
// marker of decoys, where effects play, and what a rout shows.
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/unit/UnitCreationParameters.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace Qelvane::IA {
namespace {

using UnitTest::FakeAppearance;
using UnitTest::FakeCarrier;
using UnitTest::FakePosition;
using UnitTest::RecordingTeam;
using Floats = std::vector<float>;

struct MarkingGhostManager final : IUnitGhostManager {
  bool MarksUnit() const override { return Marks; }
  void SetHighLightForDalleDepot(bool on) override { Depot = on; }
  void SetVisibleForGhost(bool on, float visibility) override {
    Visible = on;
    Visibility = visibility;
  }
  bool Marks = false;
  bool Depot = false;
  bool Visible = false;
  float Visibility = 0.0f;
};

class UnitDepiction : public UnitTest::UnitWorld {
protected:
  void SetUp() override {
    UnitWorld::SetUp();
    Neighbours.MakeGraphics = true;
    for (auto &side : Sides) {
      World->AddCamp(side.get());
    }
  }
  // A unit of the side with the flags, through its creation up to Init.
  TBaseUnite &Made(std::initializer_list<std::uint32_t> flags, TTeam *side = nullptr,
                   IUnitPosition *position = nullptr, bool owned = true) {
    TBaseUnite &unit = MakeUnit();
    unit.SetPositionModule(position != nullptr ? position : new FakePosition(),
                           position == nullptr || owned);
    TFlagSet set;
    for (std::uint32_t flag : flags) {
      set.Set(flag);
    }
    unit.InitForSave(side != nullptr ? side : Sides[0].get(), nullptr, Vector3{}, 0.0f, 0.0f, 0.0f,
                     &set);
    unit.Init();
    return unit;
  }
  static FakeCarrier *CarrierOf(const TBaseUnite &unit) {
    return dynamic_cast<FakeCarrier *>(unit.GetPorteurGraphique());
  }
  static FakeAppearance *AppearanceOf(const TBaseUnite &unit) {
    return dynamic_cast<FakeAppearance *>(unit.GetApparenceManager());
  }
  // Sides 0 and 1 are enemies.
  std::unique_ptr<RecordingTeam> Sides[2] = {std::make_unique<RecordingTeam>(0, 0),
                                             std::make_unique<RecordingTeam>(1, 1)};
};

TEST_F(UnitDepiction, TheGraphicInstanceIsMadeFromTheChosenCarrierWithTheUnitsContextAndColours) {
  TBaseUnite &hidden = Made({39});
  EXPECT_EQ(hidden.GetPorteurGraphique(), nullptr) << "flag 39: no graphic instance";

  TBaseUnite &ghost = Made({33});
  FakeCarrier *carrier = CarrierOf(ghost);
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(carrier->Descriptor, "GfxPorteur_Ghost_UniteVolante");
  EXPECT_EQ(carrier->Context.DisplayFlags, 0x100000u);
  EXPECT_EQ(carrier->Context.GhostByte, 1);
  EXPECT_EQ(carrier->Context.ClearedByte, 0);
  EXPECT_EQ(carrier->Context.SaveableId, ghost.GetObjectId());
  // The side's colour 0xFF336699 as four bytes over 255.
  EXPECT_EQ(carrier->Parameters["CouleurCamp"],
            (Floats{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f}));
  EXPECT_EQ(carrier->Parameters["AlphaDissimulation"], (Floats{0.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(carrier->Parameters["CouleurHighLight"], (Floats{0.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(carrier->Parameters["CouleurUnderFire"], (Floats{0.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(carrier->Parameters["SeuilCouleurCamp"], (Floats{12.0f, 0.0f, 0.0f, 0.0f}))
      << "neither a building nor on the ground";

  TBaseUnite &plain = Made({42});
  ASSERT_NE(CarrierOf(plain), nullptr);
  ASSERT_NE(AppearanceOf(plain), nullptr);
  EXPECT_EQ(CarrierOf(plain)->Context.DisplayFlags, 0u);
  Neighbours.KindFlags = TFlagSet();
  Neighbours.KindFlags.Set(4);
  TBaseUnite &building = Made({});
  ASSERT_NE(CarrierOf(building), nullptr);
  EXPECT_EQ(CarrierOf(building)->Descriptor, "GfxPorteur_Batiment");
  EXPECT_EQ(CarrierOf(building)->Parameters["SeuilCouleurCamp"][0], 10.0f);
  Neighbours.KindFlags = TFlagSet();

  // The side's colour changes: the carrier and the appearance manager follow.
  CarrierOf(plain)->Parameters.clear();
  AppearanceOf(plain)->Colour = 0;
  Sides[0]->Pack.Emit(EPackSignaux_Team::Signal0, Sides[0].get());
  EXPECT_EQ(CarrierOf(plain)->Parameters["CouleurCamp"].size(), 4u);
  EXPECT_EQ(AppearanceOf(plain)->Colour, 0xFF336699u);
}

TEST_F(UnitDepiction, ACarrierIsReleasedOnlyByTheOwnerOfThePositionModuleThatPlacesIt) {
  FakePosition shared;
  TBaseUnite &borrower = Made({}, nullptr, &shared, false);
  std::unique_ptr<IUnitGraphicCarrier> carrier(borrower.GetPorteurGraphique());
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(shared.Carrier, carrier.get()) << "the position module places the carrier";
  const int live = Neighbours.LiveCarriers;
  borrower.SetPorteurGraphique(nullptr);
  EXPECT_EQ(Neighbours.LiveCarriers, live) << "not the unit's to release";
  EXPECT_EQ(shared.Carrier, nullptr);

  // A position module that already places a carrier gives it to the unit: none is made.
  shared.Carrier = carrier.get();
  borrower.CreateGraphicInstance();
  EXPECT_EQ(borrower.GetPorteurGraphique(), carrier.get());
  EXPECT_EQ(Neighbours.LiveCarriers, live);

  TBaseUnite &owner = Made({});
  ASSERT_NE(owner.GetPorteurGraphique(), nullptr);
  owner.SetPorteurGraphique(nullptr);
  EXPECT_EQ(Neighbours.LiveCarriers, live) << "the owner releases its carrier";

  // Without a position module the carrier is the unit's alone.
  TBaseUnite &bare = MakeUnit();
  bare.InitForSave(Sides[0].get(), nullptr, Vector3{}, 0.0f);
  bare.CreateGraphicInstance();
  EXPECT_EQ(Neighbours.LiveCarriers, live + 1);
  bare.SetPorteurGraphique(nullptr);
  EXPECT_EQ(Neighbours.LiveCarriers, live);

  // Another unit takes the carrier over with its ownership: it is posted again and released with
  // the new holder.
  auto *position = new FakePosition();
  TBaseUnite &giver = Made({}, nullptr, position, true);
  auto *given = dynamic_cast<FakeCarrier *>(giver.GetPorteurGraphique());
  ASSERT_NE(given, nullptr);
  TBaseUnite &taker = MakeUnit();
  taker.SetPositionModule(new FakePosition(), true);
  taker.TakePorteurGraphique(giver);
  EXPECT_EQ(taker.GetPorteurGraphique(), given);
  EXPECT_EQ(giver.GetPorteurGraphique(), nullptr);
  EXPECT_EQ(position->Left, 1) << "the giver's position leaves the world";
  EXPECT_EQ(given->Reposts, 1);
  EXPECT_EQ(Neighbours.LiveCarriers, live + 1);
  taker.SetPorteurGraphique(nullptr);
  EXPECT_EQ(Neighbours.LiveCarriers, live);
  // The borrowed module goes before the unit.
  borrower.SetPorteurGraphique(nullptr);
  borrower.SetPositionModule(nullptr, false);
}

TEST_F(UnitDepiction, TheAppearanceManagerOfTheKindWithItsDisplayBitsAndColourVariant) {
  EXPECT_EQ(Made({}).GetApparenceManager(), nullptr) << "kind 3: no manager";
  EXPECT_EQ(Made({42, 104}).GetApparenceManager(), nullptr) << "flag 104: none made";

  TBaseUnite &infantry = Made({42});
  FakeAppearance *manager = AppearanceOf(infantry);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->Kind, 1);
  EXPECT_EQ(manager->Unit, &infantry);
  EXPECT_EQ(manager->Instance, infantry.GetPorteurGraphique());
  EXPECT_EQ(infantry.GetControleur(), infantry.GetPorteurGraphique());
  EXPECT_EQ(manager->Colour, 0xFF336699u) << "variant 0";
  EXPECT_EQ(manager->AltitudeMode, 0) << "the position module's altitude mode";

  TBaseUnite &ghost = Made({33, 2, 66});
  ASSERT_NE(AppearanceOf(ghost), nullptr);
  EXPECT_EQ(AppearanceOf(ghost)->Bits,
            IUnitAppearance::kDisplayGhost | IUnitAppearance::kDisplayOffGround);
  EXPECT_FALSE(AppearanceOf(ghost)->Special) << "an aircraft ghost keeps its look";
  TBaseUnite &building = Made({4, 2});
  ASSERT_NE(AppearanceOf(building), nullptr);
  EXPECT_EQ(AppearanceOf(building)->Bits, IUnitAppearance::kDisplayBuilding);
  EXPECT_TRUE(AppearanceOf(building)->Special) << "flag 2 without flag 33";

  // The colour variant: tag 23 of the parameters, else the ghost manager's mark.
  TUnitCreationParameters parameters;
  parameters.Set<std::uint8_t>(23, -1, 1);
  infantry.CreateApparenceManager(&parameters);
  EXPECT_EQ(AppearanceOf(infantry)->Colour, 0xFF336699u + 1u);
  MarkingGhostManager marking;
  marking.Marks = true;
  TBaseUnite &marked = MakeUnit();
  marked.AttachModule(TModuleNameToken("GhostManager"), nullptr, false);
  marked.SetPositionModule(new FakePosition(), true);
  TFlagSet flags;
  flags.Set(42);
  marked.InitForSave(Sides[0].get(), nullptr, Vector3{}, 0.0f, 0.0f, 0.0f, &flags);
  marked.CreateApparenceManager();
  EXPECT_EQ(AppearanceOf(marked)->Colour, 0xFF336699u) << "no ghost manager module";

  const int live = Neighbours.LiveAppearances;
  infantry.KillLogic();
  EXPECT_EQ(Neighbours.LiveAppearances, live - 1) << "the kill gives it back to the pool";
}

TEST_F(UnitDepiction, ADecoyShowsItsMarkerOnlyToItsOwnSideAndAllies) {
  Neighbours.LocalTeam = Sides[0].get();
  TBaseUnite &own = Made({42});
  own.SetAsFake();
  EXPECT_EQ(AppearanceOf(own)->FakeMarkers, 1);
  TBaseUnite &enemy = Made({42}, Sides[1].get());
  enemy.SetAsFake();
  EXPECT_EQ(AppearanceOf(enemy)->FakeMarkers, 0);
  enemy.KillAllGfxAndUpdateApparenceManager();
  EXPECT_EQ(AppearanceOf(enemy)->FakeMarkers, 0);
  EXPECT_EQ(AppearanceOf(enemy)->Releases, 1);
  own.KillAllGfxAndUpdateApparenceManager();
  EXPECT_EQ(AppearanceOf(own)->FakeMarkers, 2);
}

TEST_F(UnitDepiction, EffectsPlayOnTheConstructionModelOfABuildingUnderConstruction) {
  TBaseUnite &tank = Made({42});
  tank.PlayFx("tir", 1);
  EXPECT_EQ(CarrierOf(tank)->Played, std::vector<std::string>{"tir"})
      << "the appearance manager's instance";

  TBaseUnite &site = Made({4});
  FakeCarrier *carrier = CarrierOf(site);
  ASSERT_NE(carrier, nullptr);
  site.PlayFx("poussiere", 0);
  EXPECT_TRUE(carrier->Played.empty()) << "no construction model: nowhere to play";
  int live = 0;
  FakeCarrier holder("Fx_porteur", {}, live);
  FakeCarrier model("Modele_Fx", {}, live);
  holder.Subs["Modele_Fx"] = &model;
  carrier->Subs["Fx_porteur"] = &holder;
  EXPECT_EQ(site.GetFxInstance(), &model);
  site.PlayFx("poussiere", 0);
  site.StopFx(0, 0);
  EXPECT_EQ(model.Played, std::vector<std::string>{"poussiere"});
  EXPECT_EQ(model.Stops, 1);
}

TEST_F(UnitDepiction, HighlightsReachTheOptionalManagersAndARoutShowsOnce) {
  TBaseUnite &unit = Made({42, 2});
  FakeAppearance extra(0);
  unit.AddOptionalApparenceManagerForHighlight(&extra);
  unit.SetHighlighted(true);
  EXPECT_TRUE(AppearanceOf(unit)->Highlight);
  EXPECT_TRUE(extra.Highlight);
  unit.ClearOptionalApparenceManagerForHighlight();
  unit.SetHighlighted(false);
  EXPECT_FALSE(AppearanceOf(unit)->Highlight);
  EXPECT_TRUE(extra.Highlight) << "no longer listed";

  Calls.Calls.clear();
  EXPECT_TRUE(unit.ShowRoutPresentation(true));
  EXPECT_FALSE(unit.ShowRoutPresentation(true)) << "already routed";
  EXPECT_EQ(Calls.Count("FxPlacement.fumee_blanche"), 2) << "an aircraft entering rout smokes";
  EXPECT_TRUE(unit.ShowRoutPresentation(false));
  EXPECT_EQ(Calls.Count("FxPlacement.fumee_blanche"), 2);
}

} // namespace
} // namespace Qelvane::IA
