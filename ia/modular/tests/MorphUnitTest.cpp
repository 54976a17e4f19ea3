// What the morph manager reads of a base unit: its status flags, and its kind's speeds while the
// unit has no movement handler (no path ahead then).
#include "ia/gameplay/UniteAuSolDescriptor.h"
#include "ia/modular/MorphManager.h"
#include "ia/modular/MorphUnit.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"
#include "reflection/rtti/MetaClass.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

class MorphUnitTest : public UnitTest::UnitWorld {};

TEST_F(MorphUnitTest, ABaseUnitWithoutHandlerAnswersFromItsKind) {
  const refptr<TUniteAuSolDescriptor> kind(static_cast<TUniteAuSolDescriptor *>(
      TUniteAuSolDescriptor::StaticMetaClass()->CreateInstance()));
  kind->VitesseLineaire = 10.0f;
  kind->VitesseCombat = 5.0f;
  TBaseUnite &unit = MakeUnit();
  unit.SetUniteDescriptor(kind.Get());
  TBaseUniteMorphUnit view(unit);
  EXPECT_EQ(view.GetCurrentSpeed(), 10.0f);
  EXPECT_EQ(view.GetCombatSpeed(), 5.0f);
  EXPECT_EQ(view.GetRemainingPathLength(), 0.0f);
  EXPECT_TRUE(view.IsAtPathEnd());

  // The manager's flags are the unit's: combat mode copied at binding, the form set on it.
  unit.SetStatusFlag(TMorphManager::kCombatModeFlag);
  TMorphManager manager(4.0f);
  manager.BindToUnit(&view);
  manager.SetCombatMode(false);
  unit.ClearStatusFlag(TMorphManager::kCombatModeFlag);
  // No path: the form never pays off, so a move keeps the unit as it is.
  manager.On_Signal_8();
  EXPECT_FALSE(unit.HasStatusFlag(TMorphManager::kTransportFormFlag));
  unit.SetStatusFlag(TMorphManager::kTransportFormFlag);
  EXPECT_TRUE(manager.IsInTransportForm());
  manager.On_Signal_9();
  EXPECT_FALSE(unit.HasStatusFlag(TMorphManager::kTransportFormFlag));
  unit.SetUniteDescriptor(nullptr);
}

} // namespace
} // namespace Qelvane::IA
