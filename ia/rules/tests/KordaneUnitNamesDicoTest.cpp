#include "ia/rules/KordaneUnitNamesDico.h"
#include "core/runtime/RandomGenerator.h"
#include "ia/world/World.h"
#include "ia/world/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace Qelvane::IA {
namespace {

// Lists keyed by localisation token; counts how often a list's size is asked.
class FakeNameLists final : public IUnitNameLists {
public:
  bool HasList(TLocalisationToken list) const override { return Lists.count(list.GetValue()) != 0; }
  std::uint32_t GetListSize(TLocalisationToken list) const override {
    auto found = Lists.find(list.GetValue());
    return found != Lists.end() ? std::uint32_t(found->second.size()) : 0;
  }
  TQelString<char16_t> GetListEntry(TLocalisationToken list, std::uint32_t index) const override {
    return TQelString<char16_t>(Lists.at(list.GetValue()).at(index));
  }
  std::map<std::uint64_t, std::vector<const char16_t *>> Lists;
};

struct NamesFixture : ::testing::Test {
  NamesFixture() {
    Lists.Lists[TLocalisationToken("NAMES_A").GetValue()] = {u"Anselm", u"Bertin", u"Corvo"};
    Lists.Lists[TLocalisationToken("NAMES_ONE").GetValue()] = {u"Solo"};
    Lists.Lists[TLocalisationToken("NAMES_NONE").GetValue()] = {};
    Dico.NationToDicoToken.FindOrInsert(TCountryToken("Aster")).Item->second =
        TLocalisationToken("NAMES_A");
    Dico.NationToDicoToken.FindOrInsert(TCountryToken("Brell")).Item->second =
        TLocalisationToken("NAMES_ONE");
    Dico.NationToDicoToken.FindOrInsert(TCountryToken("Cyne")).Item->second =
        TLocalisationToken("NAMES_NONE");
    Dico.NationToDicoToken.FindOrInsert(TCountryToken("Dalm")).Item->second = TLocalisationToken();
    Dico.DefaultNameIfNotFound = TQelString<char16_t>(u"Unit\u00e9");
    TKordaneUnitNamesDico::SetNameLists(&Lists);
    Scope.World->SetSeed(1234);
  }
  ~NamesFixture() override { TKordaneUnitNamesDico::SetNameLists(nullptr); }
  // The draw after `draws` others of a generator seeded as the world's.
  static float NextDrawAfter(std::uint32_t draws) {
    TRandomGenerator generator;
    generator.Seed(1234);
    for (std::uint32_t i = 0; i < draws; ++i) {
      (void)generator.NextUnit();
    }
    return float(generator.NextUnit());
  }
  WorldTest::WorldScope Scope;
  FakeNameLists Lists;
  TKordaneUnitNamesDico Dico;
};

TEST_F(NamesFixture, ACountryWithAListDrawsOneNameFromTheWorld) {
  const float draw = NextDrawAfter(0);
  const std::uint32_t expected = std::uint32_t(draw * 3.0f);
  const std::vector<const char16_t *> names = {u"Anselm", u"Bertin", u"Corvo"};
  EXPECT_EQ(Dico.GetUnitName(TCountryToken("Aster")), TQelString<char16_t>(names[expected]));
  EXPECT_EQ(Scope.World->RandomUnitFloat(), NextDrawAfter(1)) << "exactly one number drawn";
  EXPECT_EQ(Dico.GetUnitName(TCountryToken("Brell")), TQelString<char16_t>(u"Solo"));
}

TEST_F(NamesFixture, CountriesWithoutAUsableListGetTheDefaultWithoutADraw) {
  for (const char *country : {"Zed", "Cyne", "Dalm"}) {
    EXPECT_EQ(Dico.GetUnitName(TCountryToken(country)), TQelString<char16_t>(u"Unit\u00e9"))
        << country;
  }
  TKordaneUnitNamesDico::SetNameLists(nullptr);
  EXPECT_EQ(Dico.GetUnitName(TCountryToken("Aster")), TQelString<char16_t>(u"Unit\u00e9"));
  EXPECT_EQ(Scope.World->RandomUnitFloat(), NextDrawAfter(0)) << "nothing was drawn";
  Dico.DefaultNameIfNotFound = TQelString<char16_t>();
  EXPECT_TRUE(Dico.GetUnitName(TCountryToken("Zed")).IsEmpty());
}

TEST(KordaneUnitNames, ADrawRoundedToOneStaysInsideTheList) {
  EXPECT_EQ(TKordaneUnitNamesDico::PickIndex(1.0f, 3), 2u);
  EXPECT_EQ(TKordaneUnitNamesDico::PickIndex(0.99999994f, 1), 0u);
  EXPECT_EQ(TKordaneUnitNamesDico::PickIndex(0.5f, 4), 2u);
  EXPECT_EQ(TKordaneUnitNamesDico::PickIndex(0.0f, 7), 0u);
}

TEST(KordaneUnitNames, TheDictionaryIsTheSingletonWhileItLives) {
  {
    TKordaneUnitNamesDico dico;
    EXPECT_EQ(TKordaneUnitNamesDico::GetInstance(), &dico);
  }
  EXPECT_EQ(TKordaneUnitNamesDico::GetInstance(), nullptr);
}

} // namespace
} // namespace Qelvane::IA
