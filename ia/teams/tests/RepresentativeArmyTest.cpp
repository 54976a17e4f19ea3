// The army that represents a side: the two armed kinds it invested most in, chosen in unit-list
// order, else what its technologies offer.
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/gameplay/WeaponDescriptors.h"
#include "ia/teams/Army.h"
#include "ia/teams/RepresentativeArmy.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/BaseUniteList.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace Qelvane::IA {
namespace {

class RepresentativeTechnologies final : public IRepresentativeArmyTechnologies {
public:
  evector<const TUniteDescriptor *> GetAvailableUnits() const override { return Available; }
  bool HasTechnologyLeft(const TUniteDescriptor *kind) const override {
    return kind == Unresearched;
  }
  evector<const TUniteDescriptor *> GetAllUnitsByFactoryType(std::int32_t type) const override {
    auto found = ByFactory.find(type);
    return found != ByFactory.end() ? found->second : evector<const TUniteDescriptor *>();
  }
  bool MeetsAvailableTechnology(const TUniteDescriptor *kind) const override {
    return kind == Locked;
  }
  evector<const TUniteDescriptor *> Available;
  std::map<std::int32_t, evector<const TUniteDescriptor *>> ByFactory;
  const TUniteDescriptor *Unresearched = nullptr;
  const TUniteDescriptor *Locked = nullptr;
};

class RepresentativeArmyTest : public ::testing::Test {
protected:
  // A kind of the price, armed unless said otherwise.
  TUniteDescriptor &Kind(std::int32_t price, bool armed = true, bool building = false) {
    Kinds.push_back(std::make_unique<TUniteDescriptor>(std::uint32_t(7900 + Kinds.size())));
    TUniteDescriptor &kind = *Kinds.back();
    kind.SetProductionPrice({price});
    if (armed) {
      kind.WeaponDescriptor = refptr<TWeaponManagerModuleDescriptor>(new TWeaponManagerModuleDescriptor);
    }
    if (building) {
      kind.SetInitialFlagSet({4});
    }
    return kind;
  }
  void Field(std::initializer_list<TUniteDescriptor *> kinds) {
    for (TUniteDescriptor *kind : kinds) {
      Units.push_back(std::make_unique<TBaseUnite>(TModularUnitId(std::int32_t(Units.size() + 1)), kind));
      List.Add(Units.back().get());
    }
  }
  std::vector<std::unique_ptr<TUniteDescriptor>> Kinds;
  std::vector<std::unique_ptr<TBaseUnite>> Units;
  TBaseUniteList List;
  RepresentativeTechnologies Technologies;
  TArmy Army;
};

TEST_F(RepresentativeArmyTest, TheTwoLargestInvestmentsInUnitListOrder) {
  TUniteDescriptor &cheap = Kind(10), &dear = Kind(30), &bunker = Kind(500, true, true),
                   &truck = Kind(400, false);
  Field({&cheap, &bunker, &cheap, &truck, &dear});
  Army.Add(&truck, 3.0f);
  ComputeRepresentativeArmy(Army, List, Technologies);
  ASSERT_EQ(Army.GetEntries().size(), 2u);
  EXPECT_EQ(Army.GetEntries()[0].Kind, &dear);
  EXPECT_EQ(Army.GetEntries()[1].Kind, &cheap);
  EXPECT_EQ(Army.GetCount(&dear), 1.0f);

  // Equal sums: the kind met first stays first.
  TUniteDescriptor &other = Kind(10);
  List.Clear();
  Field({&other, &cheap});
  ComputeRepresentativeArmy(Army, List, Technologies);
  ASSERT_EQ(Army.GetEntries().size(), 2u);
  EXPECT_EQ(Army.GetEntries()[0].Kind, &other);
}

TEST_F(RepresentativeArmyTest, WithoutArmedUnitsTheTechnologiesChoose) {
  TUniteDescriptor &ready = Kind(10), &waiting = Kind(10), &unarmed = Kind(10, false);
  Technologies.Available = {&ready, &waiting, &unarmed};
  Technologies.Unresearched = &waiting;
  ComputeRepresentativeArmy(Army, List, Technologies);
  ASSERT_EQ(Army.GetEntries().size(), 1u);
  EXPECT_EQ(Army.GetEntries()[0].Kind, &ready);

  // Nothing available: the cheapest armed kind of barracks and of tank factories.
  TUniteDescriptor &rifles = Kind(20), &scouts = Kind(15), &elite = Kind(5), &tank = Kind(40);
  Technologies.Available.Clear();
  Technologies.ByFactory[8] = {&rifles, &scouts, &elite, &unarmed};
  Technologies.ByFactory[10] = {&tank};
  Technologies.Locked = &elite;
  ComputeRepresentativeArmy(Army, List, Technologies);
  ASSERT_EQ(Army.GetEntries().size(), 2u);
  EXPECT_EQ(Army.GetEntries()[0].Kind, &scouts);
  EXPECT_EQ(Army.GetEntries()[1].Kind, &tank);
}

} // namespace
} // namespace Qelvane::IA
