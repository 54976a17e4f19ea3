// Armies: their arithmetic, saved bytes and damaged saves, the salvo estimate, and the two
// comparisons of the computer player on small hand-made kinds.
#include "core/files/MemoryStream.h"
#include "ia/GameType.h"
#include "ia/data/TunableConstante.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/teams/Army.h"
#include "ia/teams/ArmyDamageEstimates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

// An ammunition with one efficiency for every row and family, and a fixed hit-rule value.
class ArmyTestAmmunition final : public TAmmunition {
public:
  float GetEfficiency(std::int32_t, std::int32_t) const override { return Efficiency; }
  float GetHitRollRuleValue() const override { return HitRule; }
  float GetDamageRate(std::int32_t, std::int32_t) const override { return Rate; }
  float Efficiency = 1.0f;
  float HitRule = 0.0f;
  float Rate = 0.0f;
};

class ArmyTestManager final : public TWeaponManagerModuleDescriptor {
public:
  std::uint32_t GetDamageMask() const override { return Mask; }
  bool HasArmedSwitch() const override { return Armed; }
  float GetFirepowerAgainstFamily(std::int32_t) const override { return Firepower; }
  std::uint32_t Mask = 0;
  bool Armed = false;
  float Firepower = 0.0f;
};

// One weapon of the ammunition on one turret; salvos per stock as given (none: unlimited).
refptr<ArmyTestManager> ArmyManager(const refptr<ArmyTestAmmunition> &ammunition,
                                    std::uint32_t mask, std::vector<std::int32_t> salves = {}) {
  refptr<ArmyTestManager> manager(new ArmyTestManager);
  refptr<TMountedWeaponDescriptor> weapon(new TMountedWeaponDescriptor);
  weapon->Ammunition = refptr<TAmmunition>(ammunition.Get());
  weapon->SalvoStockIndex = salves.empty() ? -1 : 0;
  refptr<TTurretDescriptor> turret(new TTurretDescriptor);
  turret->MountedWeaponDescriptorList.push_back(weapon);
  manager->TurretDescriptorList.push_back(turret);
  for (std::int32_t count : salves) {
    manager->Salves.push_back(count);
  }
  manager->Mask = mask;
  return manager;
}

refptr<ArmyTestAmmunition> ArmyAmmunition(float power) {
  refptr<ArmyTestAmmunition> ammunition(new ArmyTestAmmunition);
  ammunition->PhysicalDamages = power;
  ammunition->ProjectileType = 1;
  return ammunition;
}

void ArmyKindSetUp(TUniteDescriptor &kind, std::int32_t family, float life,
                   std::initializer_list<std::uint32_t> flags = {}) {
  kind.ArmorDescriptor = refptr<TArmorDescriptor>(new TArmorDescriptor);
  kind.ArmorDescriptor->type = family;
  kind.MaxDamages = life;
  kind.SetInitialFlagSet(evector<std::uint32_t>(flags));
}

std::string ArmyBytes(const TArmy &army) {
  TMemoryStream stream;
  army.FillState(stream);
  const auto *data = static_cast<const char *>(stream.GetData());
  return std::string(data, data + stream.GetSize());
}

bool ArmyLoad(const std::string &bytes, TArmy &army) {
  TMemoryStream stream;
  stream.Write(bytes.data(), std::uint32_t(bytes.size()));
  stream.SetPosition(0);
  return army.LoadState(stream);
}

std::string ArmyWord(std::uint32_t word) {
  return std::string(reinterpret_cast<const char *>(&word), 4);
}

class ArmyTest : public ::testing::Test {
protected:
  ArmyTest() { SetGameType(kGameTypeKordane); }
  ~ArmyTest() override { TunableStatics::Reset(); }
  TUniteDescriptor K{7701}, L{7702}, M{7703};
};

TEST_F(ArmyTest, CountsAddSubtractEraseAndCompareKindByKind) {
  TArmy army;
  army.Add(&K, 1.0f);
  army.Add(&K, 1.0f);
  ASSERT_EQ(army.GetEntries().size(), 1u);
  EXPECT_EQ(army.GetCount(&K), 2.0f);
  army.Remove(&K, 0.5f);
  EXPECT_EQ(army.GetCount(&K), 1.5f);
  army.Remove(&L, 1.0f); // absent: ignored
  army.Remove(&K, 5.0f);
  EXPECT_TRUE(army.IsEmpty());
  EXPECT_EQ(army.GetCount(&K), 0.0f);

  TArmy rounded;
  rounded.Add(&K, 0.2f);
  rounded.Add(&L, 1.5f);
  EXPECT_EQ(rounded.GetRoundedUpCount(), 3);

  TArmy a, b;
  a.Add(&K, 1.5f);
  b.Add(&K, 1.2f);
  EXPECT_EQ(a.GetRoundedUpCount(), b.GetRoundedUpCount());
  EXPECT_FALSE(a.Equals(b));
  TArmy c(&a);
  EXPECT_TRUE(a.Equals(c));
  EXPECT_TRUE(TArmy(nullptr).IsEmpty());
  c.AddArmy(c);
  EXPECT_EQ(c.GetCount(&K), 3.0f);
}

TEST_F(ArmyTest, SavesCountReferenceAndFloatAndRefusesDamagedBytes) {
  TArmy army;
  army.Add(&K, 1.5f);
  const std::string bytes = ArmyBytes(army);
  EXPECT_EQ(bytes, ArmyWord(1) + ArmyWord(7701) + ArmyWord(0x3FC00000u));
  TArmy loaded;
  ASSERT_TRUE(ArmyLoad(bytes, loaded));
  EXPECT_TRUE(loaded.Equals(army));
  EXPECT_EQ(ArmyBytes(loaded), bytes);

  float nan = std::numeric_limits<float>::quiet_NaN();
  std::uint32_t nanWord;
  std::memcpy(&nanWord, &nan, 4);
  struct Case {
    const char *What;
    std::string Bytes;
    bool Loads;
    std::uint32_t Entries;
  } cases[] = {
      {"negative count", ArmyWord(0xFFFFFFFFu), false, 0},
      {"count past the bytes", ArmyWord(2) + ArmyWord(7701) + ArmyWord(0x3FC00000u), false, 0},
      {"short entry", ArmyWord(1) + ArmyWord(7701), false, 0},
      {"non-finite count", ArmyWord(1) + ArmyWord(7701) + ArmyWord(nanWord), false, 0},
      {"kind gone: dropped", ArmyWord(1) + ArmyWord(7799) + ArmyWord(0x3FC00000u), true, 0},
      {"kind twice: merged",
       ArmyWord(2) + ArmyWord(7701) + ArmyWord(0x3FC00000u) + ArmyWord(7701) +
           ArmyWord(0x3FC00000u),
       true, 1},
  };
  for (const Case &c : cases) {
    TArmy target;
    EXPECT_EQ(ArmyLoad(c.Bytes, target), c.Loads) << c.What;
    EXPECT_EQ(target.GetEntries().size(), c.Entries) << c.What;
  }
}

TEST_F(ArmyTest, ExpectedSalvoDamageScalesBySpreadCoverAndShots) {
  ArmyKindSetUp(K, 2, 100.0f);
  K.Radius = 5.0f;
  refptr<ArmyTestAmmunition> ammunition = ArmyAmmunition(10.0f);
  ammunition->Efficiency = 0.5f;
  ammunition->AngleDispersion = std::atan(1.0f); // spread = distance
  ammunition->RadiusSplashPhysicalDamages = 10.0f;
  ammunition->NbTirParSalves = 3;
  // 5 x ((10 + 5 - 7.8) x 0.675 + 7.8) / 20 x 3.
  EXPECT_NEAR(ExpectedSalvoDamage(*ammunition, K, 20.0f), 9.495f, 1e-3f);
  // No spread at distance 0: every shot counts.
  EXPECT_FLOAT_EQ(ExpectedSalvoDamage(*ammunition, K, 0.0f), 15.0f);
  // Direct fire narrows the spread by the hit rule: at 10 the cover share passes 1 and is capped.
  ammunition->ProjectileType = 0;
  ammunition->HitRule = 0.5f;
  EXPECT_FLOAT_EQ(ExpectedSalvoDamage(*ammunition, K, 20.0f), 15.0f);
}

TEST_F(ArmyTest, DamagePotentialSumsSalvosAndAnswersUnlimited) {
  ArmyKindSetUp(K, 2, 100.0f);
  refptr<ArmyTestAmmunition> ammunition = ArmyAmmunition(10.0f);
  L.WeaponDescriptor = ArmyManager(ammunition, 1u << 2, {4});
  EXPECT_FLOAT_EQ(GetDamagePotential(L, K, false), 40.0f);
  M.WeaponDescriptor = ArmyManager(ammunition, 1u << 2);
  EXPECT_FLOAT_EQ(GetDamagePotential(M, K, false), kUnlimitedDamagePotential);
  EXPECT_FLOAT_EQ(GetDamagePotential(M, K, true), 10.0f);
  EXPECT_FLOAT_EQ(GetDamagePotential(K, L, false), 0.0f) << "unarmed shooter";
}

TEST_F(ArmyTest, CompareThreatSortsRespondersAndReportsTheShortfall) {
  TUniteDescriptor threat{7704}, safeKind{7705}, exposedKind{7706}, depot{7707};
  ArmyKindSetUp(threat, 3, 400.0f);
  ArmyKindSetUp(safeKind, 1, 100.0f);
  ArmyKindSetUp(exposedKind, 2, 100.0f);
  ArmyKindSetUp(depot, 0, 100.0f, {4});
  refptr<ArmyTestAmmunition> ammunition = ArmyAmmunition(10.0f);
  refptr<ArmyTestManager> threatWeapons = ArmyManager(ammunition, 1u << 2);
  threat.WeaponDescriptor = threatWeapons;
  safeKind.WeaponDescriptor = ArmyManager(ammunition, 1u << 3, {5});
  exposedKind.WeaponDescriptor = ArmyManager(ammunition, 0);

  TArmy threats, uncovered, exposed;
  uncovered.Add(&K, 1.0f);
  EXPECT_FALSE(threats.CompareThreat(TArmy(), uncovered, exposed));
  EXPECT_TRUE(uncovered.IsEmpty()) << "outputs are cleared first";
  threats.Add(&threat, 3.0f);
  EXPECT_TRUE(threats.CompareThreat(TArmy(), uncovered, exposed));

  // Two safe responders kill 2 x 5 salvos x 10 / 400 = 0.25 of a threat unit: the shortfall
  // 2.75 less min(4, 2.75) x 0.25 x 2, rounded up.
  TArmy responders;
  responders.Add(&safeKind, 2.0f);
  responders.Add(&exposedKind, 1.0f);
  EXPECT_TRUE(threats.CompareThreat(responders, uncovered, exposed));
  EXPECT_EQ(uncovered.GetCount(&threat), 2.0f);
  EXPECT_EQ(exposed.GetCount(&exposedKind), 1.0f);
  EXPECT_EQ(exposed.GetCount(&safeKind), 0.0f);

  // Nothing exposed, armed responders, no building: the threat does not reach them.
  TArmy unreached;
  unreached.Add(&safeKind, 1.0f);
  EXPECT_FALSE(threats.CompareThreat(unreached, uncovered, exposed));

  // Unarmed buildings only: the threat matters when it can hit armour class 0.
  TArmy buildings;
  buildings.Add(&depot, 1.0f);
  EXPECT_FALSE(threats.CompareThreat(buildings, uncovered, exposed));
  threatWeapons->Mask |= 1u;
  EXPECT_TRUE(threats.CompareThreat(buildings, uncovered, exposed));
}

TEST_F(ArmyTest, CanDestroyCapturesFirstThenWeighsDamageAgainstLife) {
  TUniteDescriptor village{7708}, capturer{7709}, target{7710}, unlimited{7711};
  ArmyKindSetUp(village, 0, 1000.0f, {4, 19});
  ArmyKindSetUp(capturer, 0, 10.0f, {14});
  ArmyKindSetUp(target, 2, 100.0f);
  ArmyKindSetUp(unlimited, 1, 10.0f);

  TArmy villages, capturers;
  villages.Add(&village, 2.0f);
  capturers.Add(&capturer, 2.0f);
  EXPECT_TRUE(capturers.CanDestroy(villages, 1.0f));
  EXPECT_FALSE(capturers.CanDestroy(villages, 1.0f, false)) << "capture not allowed";
  TArmy fewCapturers;
  fewCapturers.Add(&capturer, 1.0f);
  EXPECT_FALSE(fewCapturers.CanDestroy(villages, 1.0f));
  EXPECT_EQ(villages.GetCount(&village), 2.0f) << "inputs stay unchanged";

  // Limited fire: 4 salvos of 10 against 100 life: 3 units needed.
  refptr<ArmyTestAmmunition> ammunition = ArmyAmmunition(10.0f);
  ammunition->Rate = 2.0f;
  TUniteDescriptor gun{7712};
  ArmyKindSetUp(gun, 1, 10.0f);
  gun.WeaponDescriptor = ArmyManager(ammunition, 1u << 2, {4});
  TArmy targets;
  targets.Add(&target, 1.0f);
  for (float count : {2.0f, 3.0f}) {
    TArmy guns;
    guns.Add(&gun, count);
    EXPECT_EQ(guns.CanDestroy(targets, 1.0f), count >= 2.5f) << count;
  }

  // Unlimited fire destroys at once, unless the armed tests pass: then regeneration 10 against
  // a damage rate of 2 per unit decides (-100 / 30 >= 10 - 2 x units).
  refptr<ArmyTestManager> manager = ArmyManager(ammunition, 1u << 2);
  unlimited.WeaponDescriptor = manager;
  TunableStatics::RegenerationPinnedHorsCombat = 10.0f;
  struct Case {
    bool Armed;
    float Units;
    bool Destroys;
  } cases[] = {{false, 1.0f, true}, {true, 3.0f, false}, {true, 10.0f, true}};
  for (const Case &c : cases) {
    manager->Armed = c.Armed;
    TArmy attackers;
    attackers.Add(&unlimited, c.Units);
    EXPECT_EQ(attackers.CanDestroy(targets, 1.0f), c.Destroys) << c.Armed << " " << c.Units;
  }
}

} // namespace
} // namespace Qelvane::IA
