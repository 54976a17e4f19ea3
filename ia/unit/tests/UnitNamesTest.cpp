// Names of real units in the tactical game: buildings, composed kinds and ghosts take their kind's
// menu name from the localised texts without a draw; other kinds draw from their country's list;
// the menu name joins a second kind with the separator.
#include "ia/unit/tests/BaseUniteTestSupport.h"

#include "ia/data/LocalisedTexts.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/rules/KordaneUnitNamesDico.h"
#include "ia/unit/DescriptorUnitNeighbours.h"

#include <gtest/gtest.h>

#include <vector>

namespace Qelvane::IA {
namespace {

using namespace UnitTest;

// The "UNITES" dictionary of the tests: two kinds' names.
class UnitNamesTexts final : public ILocalisedTexts {
public:
  TQelString<char16_t> LookUpText(TLocalisationToken dictionary,
                                  TLocalisationToken text) const override {
    if (dictionary != TLocalisationToken("UNITES")) {
      return {};
    }
    if (text == TLocalisationToken("HQ")) {
      return TQelString<char16_t>(u"Poste de commandement");
    }
    if (text == TLocalisationToken("CREW")) {
      return TQelString<char16_t>(u"\u00c9quipage");
    }
    return {};
  }
};

// One country's list of one name.
class UnitNamesSoloList final : public IUnitNameLists {
public:
  bool HasList(TLocalisationToken list) const override {
    return list == TLocalisationToken("NAMES_SOLO");
  }
  std::uint32_t GetListSize(TLocalisationToken list) const override {
    return HasList(list) ? 1u : 0u;
  }
  TQelString<char16_t> GetListEntry(TLocalisationToken, std::uint32_t) const override {
    return TQelString<char16_t>(u"Solo");
  }
};

class UnitNames : public UnitWorld {
protected:
  void SetUp() override {
    UnitWorld::SetUp();
    ILocalisedTexts::Install(&Texts);
    TKordaneUnitNamesDico::SetNameLists(&Lists);
    Dico.NationToDicoToken.FindOrInsert(TCountryToken("Aster")).Item->second =
        TLocalisationToken("NAMES_SOLO");
    Dico.DefaultNameIfNotFound = TQelString<char16_t>(u"D\u00e9faut");
    Services.SetRecorder(&Calls);
    TBaseUniteNeighbours::Install(&Services);
  }
  void TearDown() override {
    TKordaneUnitNamesDico::SetNameLists(nullptr);
    ILocalisedTexts::Install(nullptr);
    UnitWorld::TearDown();
  }
  refptr<TUniteDescriptor> Kind(const char *menuName, std::int32_t flag) {
    refptr<TUniteDescriptor> kind(new TUniteDescriptor);
    kind->NameInMenuToken = menuName != nullptr ? TLocalisationToken(menuName) : TLocalisationToken();
    kind->MotherCountry = TCountryToken("Aster");
    evector<std::uint32_t> flags;
    if (flag >= 0) {
      flags.push_back(std::uint32_t(flag));
    }
    kind->SetInitialFlagSet(flags);
    return kind;
  }
  // A unit of the kind through the creation sequence up to Init.
  TQelString<char16_t> NameOfNewUnit(const TUniteDescriptor &kind) {
    TBaseUnite &unit = MakeUnit();
    unit.InitFlag(&kind);
    unit.InitForSave(nullptr, &kind, Vector3{}, 0.0f);
    unit.Init();
    return unit.GetName();
  }

  UnitNamesTexts Texts;
  UnitNamesSoloList Lists;
  TKordaneUnitNamesDico Dico;
  TDescriptorUnitNeighbours Services;
};

TEST_F(UnitNames, BuildingsComposedKindsAndGhostsTakeTheirKindsMenuNameWithoutADraw) {
  struct Case {
    std::int32_t Flag;
    const char *MenuName;
    const char16_t *Expected;
    int Draws;
  };
  const std::vector<Case> cases = {
      {4, "HQ", u"Poste de commandement", 0},
      {23, "HQ", u"Poste de commandement", 0},
      {33, "HQ", u"Poste de commandement", 0},
      {4, nullptr, u"", 0},
      {4, "UNKNOWN", u"", 0},
      {-1, "HQ", u"Solo", 1},
  };
  for (const Case &c : cases) {
    const int before = Calls.Count("UnitNames.Draw");
    EXPECT_EQ(NameOfNewUnit(*Kind(c.MenuName, c.Flag)), TQelString<char16_t>(c.Expected))
        << c.Flag << " " << (c.MenuName != nullptr ? c.MenuName : "none");
    EXPECT_EQ(Calls.Count("UnitNames.Draw") - before, c.Draws) << c.Flag;
  }
  ILocalisedTexts::Install(nullptr);
  EXPECT_EQ(NameOfNewUnit(*Kind("HQ", 4)).size(), 0u) << "no texts loaded: an empty name";
}

TEST_F(UnitNames, TheMenuNameJoinsASecondKindWithTheSeparator) {
  const refptr<TUniteDescriptor> hq = Kind("HQ", 4);
  const refptr<TUniteDescriptor> crew = Kind("CREW", -1);
  const refptr<TUniteDescriptor> none = Kind(nullptr, -1);
  const TQelString<char16_t> plus(u" + ");
  EXPECT_EQ(hq->GetNameInMenu(crew.Get(), plus),
            TQelString<char16_t>(u"Poste de commandement + \u00c9quipage"));
  EXPECT_EQ(hq->GetNameInMenu(nullptr, plus), TQelString<char16_t>(u"Poste de commandement"))
      << "without a second kind the separator is not used";
  EXPECT_EQ(none->GetNameInMenu(crew.Get(), plus), TQelString<char16_t>(u" + \u00c9quipage"));
}

} // namespace
} // namespace Qelvane::IA
