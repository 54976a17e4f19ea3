#include "ia/gameplay/UniteDescriptor.h"
#include "core/files/MemoryStream.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "ia/GameType.h"
#include "ia/gameplay/MouvementHandlerDescriptor.h"
#include "ia/gameplay/UnitDescriptorResource.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Qelvane::IA {
namespace {

// An ammunition whose damage rates are given per family.
class TableAmmunition final : public TAmmunition {
public:
  float GetDamageRate(std::int32_t family, std::int32_t) const override { return Rates[family]; }
  float Rates[kArmorFamilyCount] = {};
};

// A weapon manager answering from fixed tables, recording the weapon choices asked.
class FakeWeaponManager final : public TWeaponManagerModuleDescriptor {
public:
  std::uint32_t GetDamageMask() const override { return DamageMask; }
  std::uint32_t GetIndirectDamageMask() const override { return IndirectMask; }
  const TMountedWeaponDescriptor *GetBestWeapon(std::int32_t family, EBest) const override {
    Asked.push_back(family);
    return Best;
  }
  const TMountedWeaponDescriptor *SelectWeapon(const TShotTarget &,
                                               std::int32_t mode) const override {
    Modes.push_back(mode);
    return Selected;
  }
  std::uint32_t DamageMask = 0;
  std::uint32_t IndirectMask = 0;
  const TMountedWeaponDescriptor *Best = nullptr;
  const TMountedWeaponDescriptor *Selected = nullptr;
  mutable std::vector<std::int32_t> Asked, Modes;
};

refptr<TArmorDescriptor> Armor(std::int32_t family) {
  refptr<TArmorDescriptor> armor(new TArmorDescriptor);
  armor->type = family;
  return armor;
}

refptr<TableAmmunition> Ammunition(float damage, std::int32_t arme = 0, float range = 0.0f) {
  refptr<TableAmmunition> ammunition(new TableAmmunition);
  ammunition->PhysicalDamages = damage;
  ammunition->Puissance = damage;
  ammunition->Arme = arme;
  ammunition->PorteeMaximale = range;
  return ammunition;
}

refptr<TMountedWeaponDescriptor> Mounted(const refptr<TableAmmunition> &ammunition) {
  refptr<TMountedWeaponDescriptor> weapon(new TMountedWeaponDescriptor);
  weapon->Ammunition = refptr<TAmmunition>(ammunition.Get());
  return weapon;
}

// One turret holding the weapons.
refptr<FakeWeaponManager> Manager(std::initializer_list<refptr<TMountedWeaponDescriptor>> weapons) {
  refptr<FakeWeaponManager> manager(new FakeWeaponManager);
  refptr<TTurretDescriptor> turret(new TTurretDescriptor);
  for (const auto &weapon : weapons) {
    turret->MountedWeaponDescriptorList.push_back(weapon);
  }
  manager->TurretDescriptorList.push_back(turret);
  return manager;
}

// Kinds of the tests: made by code, loaded when asked, in the tactical game type unless a test
// changes it; the resource exists unless a test removes it.
class UniteDescriptorTest : public ::testing::Test {
protected:
  UniteDescriptorTest() {
    SetGameType(kGameTypeKordane);
    Resource = std::make_unique<TUnitDescriptorResource>();
    Resource->SpeedFakeFactor = 1.0f;
    Resource->SpeedPlaneFakeFactor = 2.0f;
    Resource->WeaponDetailRangeFakeFactor = 1.0f;
    Resource->Warmode = {10, 20, 30};
  }
  ~UniteDescriptorTest() override {
    Kinds.clear();
    TUniteDescriptor::SetLevelPriceFactors({});
    SetGameType(0);
  }
  TUniteDescriptor &Kind(std::uint32_t id = 0) {
    Kinds.emplace_back(new TUniteDescriptor);
    Kinds.back()->DescriptorId = id;
    return *Kinds.back();
  }
  static TUniteDescriptor &Loaded(TUniteDescriptor &kind) {
    kind.CallQelLoaded(nullptr);
    return kind;
  }
  std::unique_ptr<TUnitDescriptorResource> Resource;
  std::vector<refptr<TUniteDescriptor>> Kinds;
};

TEST_F(UniteDescriptorTest, ReferencesTravelAsTheIdAndNoneAsFourZeroBytes) {
  TUniteDescriptor &tank = Loaded(Kind(91001));
  TMemoryStream stream;
  {
    TStreamSaveWriter writer(stream);
    TUniteDescriptor::SaveReference(&tank, writer);
    TUniteDescriptor::SaveReference(nullptr, writer);
    writer.WriteValue<std::uint32_t>(91999); // an id nobody registered
  }
  ASSERT_EQ(stream.GetSize(), 12u);
  const auto *bytes = static_cast<const std::uint8_t *>(stream.GetData());
  EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24, 91001);
  EXPECT_EQ(bytes[4] | bytes[5] | bytes[6] | bytes[7], 0);
  stream.SetPosition(0);
  TStreamSaveReader reader(stream);
  EXPECT_EQ(TUniteDescriptor::LoadFromSave(reader), &tank);
  EXPECT_EQ(TUniteDescriptor::LoadFromSave_IFP(reader), nullptr);
  EXPECT_EQ(TUniteDescriptor::LoadFromSave(reader), nullptr);
  EXPECT_EQ(TUniteDescriptor::GetFromID(91001), &tank);
  EXPECT_EQ(TUniteDescriptor::GetFromID(0), nullptr);
}

TEST_F(UniteDescriptorTest, ReferenceRobustnessAnyBytesGiveAKindOrNone) {
  TUniteDescriptor &tank = Loaded(Kind(91002));
  for (std::uint32_t id : {91002u, 0u, 1u, 0xFFFFFFFFu, 0x80000000u, 91003u}) {
    TMemoryStream stream;
    stream.Write(&id, 4);
    stream.SetPosition(0);
    TStreamSaveReader reader(stream);
    EXPECT_EQ(TUniteDescriptor::LoadFromSave_IFP(reader), id == 91002u ? &tank : nullptr) << id;
    EXPECT_FALSE(reader.HasFailed());
  }
  for (std::uint32_t length = 0; length < 4; ++length) {
    TMemoryStream stream;
    const std::uint32_t id = 91002u;
    stream.Write(&id, length);
    stream.SetPosition(0);
    TStreamSaveReader reader(stream);
    (void)TUniteDescriptor::LoadFromSave(reader);
    EXPECT_TRUE(reader.HasFailed()) << length;
  }
}

TEST_F(UniteDescriptorTest, PricesScaleByTheLevelOnlyInTheTacticalGame) {
  TUniteDescriptor &kind = Loaded(Kind());
  TUniteDescriptor &transport = Loaded(Kind());
  TUniteDescriptor::SetLevelPriceFactors({1.0f, 1.5f});
  kind.SetActualProductionPrice(1000);
  EXPECT_EQ(kind.GetActualProductionPrice(1, nullptr), 1500);
  // The transport's own result at the level (200 x 1.5 = 300) is added whole.
  transport.SetActualProductionPrice(200);
  EXPECT_EQ(kind.GetActualProductionPrice(1, &transport), 1800);
  EXPECT_EQ(kind.GetActualProductionPrice(0, &transport), 1200);
  // The transport's result is truncated before the sum: 133 x 1.5 = 199.5 gives 199.
  transport.SetActualProductionPrice(133);
  EXPECT_EQ(kind.GetActualProductionPrice(1, &transport), 1699);
  EXPECT_EQ(kind.GetActualProductionPrice(7, nullptr), 1000) << "a level without a factor";
  SetGameType(kGameTypeSettlement);
  EXPECT_EQ(kind.GetActualProductionPrice(1, &transport), 1133);
}

TEST_F(UniteDescriptorTest, APriceOutsideTheTableIsZeroWithoutTheOtherKind) {
  TUniteDescriptor &kind = Loaded(Kind());
  TUniteDescriptor &other = Loaded(Kind());
  kind.ProductionPrice = {100, 250};
  other.ProductionPrice = {5, 7, 9};
  EXPECT_EQ(kind.GetProductionPrice(1, 0, &other), 257);
  EXPECT_EQ(kind.GetProductionPrice(2, 0, &other), 0);
  EXPECT_EQ(kind.GetProductionPrice(-1, 0, &other), 0);
  EXPECT_EQ(kind.GetBaseProductionPrice(), 100);
}

TEST_F(UniteDescriptorTest, TheWeakestArmourIsTheFirstOfTheSmallestFamily) {
  TUniteDescriptor &kind = Kind();
  kind.ArmorDescriptor = Armor(7);
  kind.ArmorDescriptorFront = Armor(3);
  kind.ArmorDescriptorSides = Armor(3);
  kind.ArmorDescriptorRear = Armor(9);
  kind.ArmorDescriptorTop = Armor(12);
  EXPECT_EQ(kind.GetWeakestArmor(), kind.ArmorDescriptorFront.Get());
  EXPECT_EQ(kind.GetArmorDescriptor(), kind.ArmorDescriptorFront.Get());
  std::int32_t types[5];
  kind.GetArmorTypes(types);
  EXPECT_EQ(std::vector<std::int32_t>(types, types + 5),
            (std::vector<std::int32_t>{7, 3, 3, 9, 12}));
  SetGameType(kGameTypeSettlement);
  EXPECT_EQ(kind.GetArmorDescriptor(), kind.ArmorDescriptor.Get());
  kind.GetArmorTypes(types);
  EXPECT_EQ(std::vector<std::int32_t>(types, types + 5), (std::vector<std::int32_t>(5, 7)));
  EXPECT_EQ(kind.GetArmorByIndex(5), nullptr);
  EXPECT_EQ(Kind().GetWeakestArmor(), nullptr);
}

TEST_F(UniteDescriptorTest, FlagsAreASetOfBitsAndNumbersPastTheSetAreDataErrors) {
  TUniteDescriptor &kind = Kind();
  kind.SetInitialFlagSet({42, 3, 42});
  EXPECT_EQ(kind.GetInitialFlagSet(), (evector<std::uint32_t>{3, 42}));
  EXPECT_TRUE(kind.HasFlag(42));
  EXPECT_EQ(kind.GetUnitKindWord(1), 1u << 10);
  TestSupport::MessageBoxCapture boxes;
  kind.SetInitialFlagSet({128, 5, 4000000000u});
  EXPECT_EQ(kind.GetInitialFlagSet(), (evector<std::uint32_t>{5}));
  EXPECT_FALSE(kind.HasFlag(128));
  EXPECT_EQ(boxes.Count(), 2u);
}

TEST_F(UniteDescriptorTest, LoadingResetsTheVariationsAndMakesUnlimitedAmountsMinusOne) {
  TUniteDescriptor &kind = Kind();
  kind.LowAltitudeFlyingVariation = 12.5f;
  kind.NearGroundFlyingVariation = 12.5f;
  Loaded(kind);
  EXPECT_EQ(kind.LowAltitudeFlyingVariation, 0.0f);
  EXPECT_EQ(kind.NearGroundFlyingVariation, 0.0f);
  EXPECT_EQ(kind.GetMaxDeployableAmount(), -1);
  TUniteDescriptor &three = Kind();
  three.MaxDeployableAmount = 3;
  EXPECT_EQ(Loaded(three).GetMaxDeployableAmount(), 3);
}

TEST_F(UniteDescriptorTest, TheSpeedComesFromTheMovementModuleAndScalesToTheInterface) {
  TUniteDescriptor &kind = Kind();
  refptr<TMouvementHandlerDescriptor> handler(new TMouvementHandlerDescriptor);
  handler->Maxspeed = 260.0f;
  refptr<TMouvementHandlerDescriptor> second(new TMouvementHandlerDescriptor);
  second->Maxspeed = 999.0f;
  kind.VitesseLineaire = 5.0f;
  kind.Modules.push_back({TModuleNameToken("Position"), refptr<TModuleDescriptor>()});
  kind.Modules.push_back({TModuleNameToken("Mouvement"), refptr<TModuleDescriptor>(handler.Get())});
  kind.Modules.push_back({TModuleNameToken("Autre"), refptr<TModuleDescriptor>(second.Get())});
  Loaded(kind);
  EXPECT_EQ(kind.VitesseLineaire, 260.0f);
  EXPECT_EQ(kind.GetSpeedCategory(), 36);
  TUniteDescriptor &plane = Kind();
  plane.SetInitialFlagSet({2});
  plane.VitesseLineaire = 260.0f;
  EXPECT_EQ(Loaded(plane).GetSpeedCategory(), 18) << "the plane factor 2";
  Resource.reset();
  TUniteDescriptor &bare = Kind();
  bare.VitesseLineaire = 260.0f;
  EXPECT_EQ(Loaded(bare).GetSpeedCategory(), 0);
  EXPECT_EQ(bare.VitesseLineaire, 260.0f) << "no module keeps the data's speed";
}

TEST_F(UniteDescriptorTest, TheWarmodeValueFollowsTheMenus) {
  struct Case {
    std::vector<bool> Menus;
    std::int32_t Expected;
  };
  for (const Case &c :
       {Case{{}, 10}, Case{{true, true, true}, 10}, Case{{true, true, false}, 20},
        Case{{true, false, false}, 30}, Case{{false, false, false, false, true}, 30},
        Case{{false, false, false, false}, 10}}) {
    TUniteDescriptor &kind = Kind();
    for (bool shown : c.Menus) {
      kind.ShowInMenu.push_back(shown);
    }
    EXPECT_EQ(Loaded(kind).GetWarmodeValue(), c.Expected) << c.Menus.size();
  }
}

TEST_F(UniteDescriptorTest, MenusPastTheListAreNotShown) {
  TUniteDescriptor &kind = Kind();
  kind.ShowInMenu = {false, false, false, false, true};
  EXPECT_TRUE(kind.IsShownInMenu(4));
  EXPECT_FALSE(kind.IsShownInMenu(5));
  EXPECT_FALSE(kind.IsShownInMenu(-1));
  EXPECT_FALSE(kind.IsShownInAnyMenu()) << "entry 4 does not count";
  kind.ShowInMenu.push_back(true);
  EXPECT_TRUE(kind.IsShownInAnyMenu());
}

TEST_F(UniteDescriptorTest, TheLastWeaponManagerModuleWins) {
  TUniteDescriptor &kind = Kind();
  refptr<FakeWeaponManager> first = Manager({});
  refptr<FakeWeaponManager> second = Manager({});
  kind.Modules.push_back(
      {TModuleNameToken("WeaponManager"), refptr<TModuleDescriptor>(first.Get())});
  kind.Modules.push_back(
      {TModuleNameToken("WeaponManager"), refptr<TModuleDescriptor>(second.Get())});
  Loaded(kind);
  EXPECT_EQ(kind.WeaponDescriptor.Get(), second.Get());
  EXPECT_EQ(kind.GetEffectiveWeaponManager(), second.Get());
}

TEST_F(UniteDescriptorTest, ArmourPiercingIsTheLargestArmeMinusFourHalvedByFlag42) {
  struct Case {
    std::vector<std::int32_t> Armes;
    bool Halved;
    float Family6Damage;
    std::int32_t Expected;
  };
  for (const Case &c :
       {Case{{24}, false, 0.0f, 20}, Case{{24}, true, 0.0f, 10}, Case{{25, 3}, false, 0.0f, 0},
        Case{{7, 12}, false, 0.0f, 8}, Case{{2}, false, 4.0f, 1}}) {
    TUniteDescriptor &kind = Kind();
    refptr<FakeWeaponManager> manager = Manager({});
    for (std::int32_t arme : c.Armes) {
      refptr<TableAmmunition> ammunition = Ammunition(10.0f, arme);
      ammunition->Rates[6] = c.Family6Damage;
      manager->TurretDescriptorList[0]->MountedWeaponDescriptorList.push_back(Mounted(ammunition));
    }
    if (c.Halved) {
      kind.SetInitialFlagSet({42});
    }
    kind.WeaponDescriptor = refptr<const TWeaponManagerModuleDescriptor>(manager.Get());
    EXPECT_EQ(Loaded(kind).GetMaxArmorPiercing(), c.Expected) << c.Armes[0] << " " << c.Halved;
  }
}

TEST_F(UniteDescriptorTest, FirepowerStarsCompareTheDamageWithTheFamilyThresholds) {
  refptr<TArmorDescriptor> infantry = Armor(0);
  refptr<TArmorDescriptor> heavy = Armor(5);
  Resource->WeaponDetailArmorStarInfosMap.FindOrInsert(infantry).Item->second = {10, 20, 30, 40};
  Resource->WeaponDetailArmorStarInfosMap.FindOrInsert(heavy).Item->second = {10, 20, 30, 40};
  struct Case {
    float Damage;
    bool TwoThirds;
    std::int32_t Family0, Family5;
  };
  for (const Case &c : {Case{40.0f, false, 5, 5}, Case{39.0f, false, 4, 4}, Case{5.0f, false, 1, 1},
                        Case{0.0f, false, 0, 0}, Case{45.0f, true, 4, 5}}) {
    TUniteDescriptor &kind = Kind();
    refptr<TableAmmunition> ammunition = Ammunition(1.0f);
    ammunition->Rates[0] = c.Damage;
    ammunition->Rates[5] = c.Damage;
    if (c.TwoThirds) {
      kind.SetInitialFlagSet({13});
    }
    kind.WeaponDescriptor =
        refptr<const TWeaponManagerModuleDescriptor>(Manager({Mounted(ammunition)}).Get());
    Loaded(kind);
    EXPECT_EQ(kind.GetFirepowerStars()[0], c.Family0) << c.Damage;
    EXPECT_EQ(kind.GetFirepowerStars()[5], c.Family5) << c.Damage;
    EXPECT_EQ(kind.GetFirepowerStars()[1], 0) << "families outside the map";
  }
}

TEST_F(UniteDescriptorTest, WeaponsMergeIntoLinesLedByTheirHeaviestWeapon) {
  refptr<TableAmmunition> a = Ammunition(100.0f, 0, 2600.0f);
  refptr<TableAmmunition> b = Ammunition(80.0f, 0, 520.0f);
  refptr<TableAmmunition> c = Ammunition(60.0f, 0, 5200.0f);
  a->Rates[2] = 3.0f;
  c->Rates[2] = 4.0f;
  Resource->WeaponDetailWeaponsToMerge.push_back(
      {refptr<TAmmunition>(a.Get()), refptr<TAmmunition>(c.Get())});
  Resource->WeaponDetailRangeFakeFactor = 2.0f;
  TUniteDescriptor &kind = Kind();
  kind.WeaponDescriptor = refptr<const TWeaponManagerModuleDescriptor>(
      Manager({Mounted(c), Mounted(b), Mounted(a)}).Get());
  Loaded(kind);
  const auto &lines = kind.GetWeaponDetails();
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0]->WeaponDetailAmmunitions.size(), 2u);
  EXPECT_EQ(lines[0]->WeaponDetailAmmunitions[0].Get(), a.Get());
  EXPECT_EQ(lines[0]->WeaponDetailAmmunitions[1].Get(), c.Get());
  EXPECT_FLOAT_EQ(lines[0]->WeaponDetailDamageRates[2], 7.0f);
  EXPECT_TRUE(lines[0]->WeaponDetailDamagesFamily[2]);
  EXPECT_FALSE(lines[0]->WeaponDetailDamagesFamily[3]);
  EXPECT_FLOAT_EQ(lines[0]->WeaponDetailRange, 5200.0f * 0.03846154f / 2.0f);
  ASSERT_EQ(lines[1]->WeaponDetailAmmunitions.size(), 1u);
  EXPECT_EQ(lines[1]->WeaponDetailAmmunitions[0].Get(), b.Get());
  EXPECT_FALSE(lines[1]->WeaponDetailDamagesFamily[2]);
}

TEST_F(UniteDescriptorTest, UpgradesAreListedUnderEveryAncestorAndLoopsStop) {
  TUniteDescriptor &base = Kind();
  TUniteDescriptor &middle = Kind();
  TUniteDescriptor &top = Kind();
  middle.UpgradeRequire = &base;
  top.UpgradeRequire = &middle;
  Loaded(top);
  Loaded(middle);
  EXPECT_TRUE(base.IsQelLoaded()) << "ancestors are made loaded first";
  // The middle kind loads (and lists itself) while the top one walks its chain.
  EXPECT_EQ(TUniteDescriptor::GetUpgradesOf(&base), (evector<TUniteDescriptor *>{&middle, &top}));
  EXPECT_EQ(TUniteDescriptor::GetUpgradesOf(&middle), (evector<TUniteDescriptor *>{&top}));
  EXPECT_TRUE(TUniteDescriptor::GetUpgradesOf(&top).empty());

  TUniteDescriptor &x = Kind();
  TUniteDescriptor &y = Kind();
  x.UpgradeRequire = &y;
  y.UpgradeRequire = &x;
  TestSupport::MessageBoxCapture boxes;
  Loaded(x);
  EXPECT_EQ(boxes.Count(), 2u) << "each kind of the loop reports it";
  EXPECT_EQ(TUniteDescriptor::GetUpgradesOf(&y), (evector<TUniteDescriptor *>{&x}));
  EXPECT_EQ(TUniteDescriptor::GetUpgradesOf(&x), (evector<TUniteDescriptor *>{&y}));
}

TEST_F(UniteDescriptorTest, KindsWithAnIdJoinTheirNationUntilTheyDie) {
  const std::int32_t nation = 77;
  TUniteDescriptor &a = Kind(91101);
  a.Nationalite = nation;
  TUniteDescriptor &b = Kind(91102);
  b.Nationalite = nation;
  TUniteDescriptor &anonymous = Kind();
  anonymous.Nationalite = nation;
  Loaded(a);
  Loaded(b);
  Loaded(anonymous);
  EXPECT_EQ(TUniteDescriptor::GetDescriptorsOfNation(nation),
            (evector<TUniteDescriptor *>{&a, &b}));
  Kinds.erase(Kinds.begin());
  EXPECT_EQ(TUniteDescriptor::GetDescriptorsOfNation(nation), (evector<TUniteDescriptor *>{&b}));
}

TEST_F(UniteDescriptorTest, TheFamilyRuleReadsFlagsThenTheArmour) {
  struct Case {
    std::vector<std::uint32_t> Flags;
    std::int32_t ArmorFamily; // -1: none
    std::int32_t Expected;
  };
  for (const Case &c :
       {Case{{1}, 0, 3}, Case{{107}, 0, 3}, Case{{67}, 0, 5}, Case{{101}, 0, 4}, Case{{}, -1, 3},
        Case{{}, 6, 3}, Case{{68}, 6, 0}, Case{{42}, 2, 1}, Case{{}, 3, 2}, Case{{}, 0, 0}}) {
    TUniteDescriptor &kind = Kind();
    evector<std::uint32_t> flags;
    for (std::uint32_t flag : c.Flags) {
      flags.push_back(flag);
    }
    kind.SetInitialFlagSet(flags);
    if (c.ArmorFamily >= 0) {
      kind.ArmorDescriptor = Armor(c.ArmorFamily);
    }
    EXPECT_EQ(Loaded(kind).GetUnitFamily(), c.Expected) << c.ArmorFamily;
  }
  SetGameType(kGameTypeSettlement);
  TUniteDescriptor &kind = Kind();
  kind.SetInitialFlagSet({1});
  EXPECT_EQ(Loaded(kind).GetUnitFamily(), 0);
}

TEST_F(UniteDescriptorTest, DeepTerrainAdmitsOnlyAmphibiousKinds) {
  TUniteDescriptor &kind = Kind();
  for (std::int32_t type : {0, 1, 5}) {
    kind.UnitMovingType = type;
    EXPECT_EQ(kind.CanMoveOnTerrain(2048), type == 5);
    EXPECT_EQ(kind.CanMoveOnTerrain(1024), type != 1);
    EXPECT_TRUE(kind.CanMoveOnTerrain(4));
  }
}

TEST_F(UniteDescriptorTest, WeaponQueriesReadTheManagersTables) {
  refptr<TableAmmunition> gun = Ammunition(50.0f, 10, 1800.0f);
  gun->Rates[3] = 2.0f;
  refptr<TableAmmunition> mg = Ammunition(5.0f, 1, 900.0f);
  mg->Rates[3] = 1.0f;
  refptr<TMountedWeaponDescriptor> gunWeapon = Mounted(gun);
  refptr<FakeWeaponManager> manager = Manager({gunWeapon, Mounted(mg)});
  manager->DamageMask = 1u << 3;
  manager->Best = gunWeapon.Get();
  TUniteDescriptor &shooter = Kind();
  shooter.WeaponDescriptor = refptr<const TWeaponManagerModuleDescriptor>(manager.Get());
  Loaded(shooter);
  TUniteDescriptor &target = Kind();
  target.ArmorDescriptor = Armor(3);
  TUniteDescriptor &other = Kind();
  other.ArmorDescriptor = Armor(9);
  TUniteDescriptor &anyTarget = Kind();
  anyTarget.SetInitialFlagSet({107});
  TUniteDescriptor &unarmed = Kind();

  EXPECT_TRUE(shooter.CanShootOnDescriptor(&target));
  EXPECT_FALSE(shooter.CanShootOnDescriptor(&other));
  EXPECT_TRUE(shooter.CanShootOnDescriptor(&anyTarget));
  EXPECT_FALSE(unarmed.CanShootOnDescriptor(&target)) << "tactical game";
  EXPECT_EQ(shooter.GetShortestDamagingRange(&target), 900.0f);
  EXPECT_EQ(shooter.GetShortestDamagingRange(&other), 0.0f);
  EXPECT_EQ(shooter.GetMaxRangeAgainstDescriptor(&target), 1800.0f);
  EXPECT_EQ(manager->Asked.back(), 3);

  TShotTarget unit{nullptr, 9, false};
  EXPECT_FALSE(shooter.CanShootOnUnit(unit)) << "family 9 is not in the mask";
  unit.AnyWeaponTarget = true;
  EXPECT_TRUE(shooter.CanShootOnUnit(unit));
  EXPECT_FALSE(unarmed.CanShootOnUnit(unit));
  TShotTarget armoured{nullptr, 3, false};
  EXPECT_FALSE(shooter.CanShootOnUnit(armoured)) << "the choice of mode 5 finds nothing";
  manager->Selected = gunWeapon.Get();
  EXPECT_TRUE(shooter.CanShootOnUnit(armoured));
  EXPECT_EQ(shooter.GetMaxRangeAgainst(armoured), 1800.0f);
  EXPECT_EQ(manager->Modes, (std::vector<std::int32_t>{5, 5, 0}));
  EXPECT_TRUE(shooter.CanShootInMotion()) << "always, with a manager, in the tactical game";

  SetGameType(kGameTypeSettlement);
  EXPECT_TRUE(unarmed.CanShootOnDescriptor(&target));
  EXPECT_TRUE(unarmed.CanShootOnUnit(armoured));
  EXPECT_FALSE(shooter.CanShootInMotion());
  EXPECT_EQ(unarmed.GetMaxRangeAgainstFamily(3), 0.0f);
}

} // namespace
} // namespace Qelvane::IA
