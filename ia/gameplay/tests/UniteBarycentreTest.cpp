#include "ia/gameplay/UniteBarycentre.h"

#include "ia/unit/tests/SideMembersFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace Qelvane::IA {
namespace {

// Units of one side at given points; a revealed one is seen by the other side.
struct BarycentreUnitFixture : UnitTest::SideMembersFixture {};

TEST_F(BarycentreUnitFixture, StandsAtTheMeanOfWhatItsSideSees) {
  AddMember({0, 0, 0}, true);
  AddMember({30, 60, 0}, true);
  TBaseUnite &hidden = AddMember({300, 0, 0}, false);
  TUniteBarycentre barycentre(true);
  barycentre.InitBarycentre(Members, false, &Enemy);
  EXPECT_EQ(barycentre.ComputePosition(), (Vector3{15, 30, 0}));
  Members.Remove(&hidden);
  for (std::uint32_t i = 0; i < Members.GetCount(); ++i) {
    Members[i]->ClearStatusFlag(107);
  }
  barycentre.SetMembers(Members);
  EXPECT_EQ(barycentre.ComputePosition(), (Vector3{15, 30, 0})) << "all hidden: all count";
  barycentre.InitBarycentre(Members, false, nullptr);
  EXPECT_EQ(barycentre.ComputePosition(), (Vector3{15, 30, 0}));
  // An empty list keeps the last position instead of dividing by zero.
  barycentre.SetMembers(TBaseUniteList());
  EXPECT_EQ(barycentre.ComputePosition(), (Vector3{15, 30, 0}));
}

TEST_F(BarycentreUnitFixture, OnlyAnEventListBarycentreDiesWithItsLastMember) {
  TBaseUnite &a = AddMember({0, 0, 0}, true);
  TBaseUnite &b = AddMember({10, 0, 0}, true);
  TUniteBarycentre withEvents(true);
  TUniteBarycentre plain(true);
  withEvents.InitBarycentre(Members, true, nullptr);
  plain.InitBarycentre(Members, false, nullptr);
  a.KillLogic();
  EXPECT_TRUE(withEvents.IsAlive());
  b.KillLogic();
  EXPECT_FALSE(withEvents.IsAlive());
  EXPECT_EQ(withEvents.GetMemberList(), nullptr) << "the kill releases the list";
  EXPECT_TRUE(plain.IsAlive());
  EXPECT_EQ(plain.GetMemberList()->GetCount(), 0u);
}

} // namespace
} // namespace Qelvane::IA
