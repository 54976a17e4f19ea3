// The name tables kept with the order kinds: buildings, the computer player's roles and its
// units' activities, each looked up by value.
#include "ia/gameplay/BatimentDescriptor.h"
#include "ia/modular/IARole.h"
#include "ia/modular/IAUnitActivity.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

TEST(NameTables, FirstAndLastNamesOfEachTable) {
  struct Case {
    const char *Got;
    const char *Wanted;
  };
  const Case cases[] = {
      {TBatimentEnum::kNames[0], "Nothing"},
      {TBatimentEnum::kNames[24], "FOB"},
      {TIARole::kNames[0], "Undefined"},
      {TIARole::kNames[2], "Defense"},
      {TIARole::kNames[4], "Support"},
      {TIAUnitActivity::kNames[0], "Regrp_sleeping"},
      {TIAUnitActivity::kNames[9], "Defend_Waiting_visibility"},
      {TIAUnitActivity::kNames[15], "Reco_IDLE"},
      {TIAUnitActivity::kNames[22], "NotDefined"},
  };
  for (const Case &c : cases) {
    EXPECT_STREQ(c.Got, c.Wanted);
  }
  EXPECT_EQ(TBatimentEnum::Count, 25);
  EXPECT_EQ(TIARole::Count, 5);
  EXPECT_EQ(TIAUnitActivity::Count, 23);
}

} // namespace
} // namespace Qelvane::IA
