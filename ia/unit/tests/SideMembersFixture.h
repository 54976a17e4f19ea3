// Test fixture: units of one side placed at given points, some revealed to the other side, held
// in one list, as barycentres and companies see their members.
#pragma once

#include "ia/unit/BaseUniteList.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"

namespace Qelvane::IA::UnitTest {

struct SideMembersFixture : UnitWorld {
  RecordingTeam Own{0, 0};
  RecordingTeam Enemy{1, 1};
  TBaseUniteList Members;

  // A new unit of the side at the point, revealed to the other side when asked, in Members.
  TBaseUnite &AddMember(const Vector3 &at, bool revealed) {
    TBaseUnite &unit = MakeUnit();
    auto *position = new FakePosition();
    position->Position = at;
    unit.SetPositionModule(position, true);
    unit.SetTeam(&Own);
    if (revealed) {
      unit.SetStatusFlag(107);
    }
    Members.Add(&unit);
    return unit;
  }
  void TearDown() override {
    // The list lets go of the units before they are deleted.
    Members.Clear();
    for (auto &unit : Units) {
      unit->SetTeam(nullptr);
    }
    UnitWorld::TearDown();
  }
};

} // namespace Qelvane::IA::UnitTest
