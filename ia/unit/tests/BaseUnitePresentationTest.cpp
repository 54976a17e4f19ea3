// The base unit's carrier descriptor and appearance kind, by flags, and the world's state-machine
// pass and signal flush reaching the unit services.
#include "ia/unit/BaseUniteWorldNeighbours.h"
#include "ia/unit/ModularUnitState.h"
#include "ia/unit/StateMachineService.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"

#include "ia/data/PackSignauxBufferisation.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace Qelvane::IA {
namespace {

using namespace UnitTest;

TFlagSet FlagsOf(std::initializer_list<std::uint32_t> flags) {
  TFlagSet set;
  for (std::uint32_t flag : flags) {
    set.Set(flag);
  }
  return set;
}

using UnitPresentation = UnitWorld;

TEST_F(UnitPresentation, CarrierDescriptorByFlags) {
  const struct {
    std::initializer_list<std::uint32_t> Unit;
    std::initializer_list<std::uint32_t> Kind;
    const char *Expected;
  } cases[] = {
      {{39, 33}, {}, nullptr},
      {{33, 72}, {}, "GfxPorteur_Ghost_OmbreVolant"},
      {{33}, {34}, "GfxPorteur_Ghost_Batiment"},
      {{33}, {}, "GfxPorteur_Ghost_UniteVolante"},
      {{72}, {4}, "GfxPorteur_OmbreVolant"},
      {{}, {23}, "GfxPorteur_Batiment"},
      {{}, {}, "GfxPorteur_UniteVolante"},
  };
  TBaseUnite &unit = MakeUnit();
  for (const auto &c : cases) {
    unit.SetFlags(FlagsOf(c.Unit));
    Neighbours.KindFlags = FlagsOf(c.Kind);
    const char *chosen = unit.ChooseGraphicDescriptor();
    if (c.Expected == nullptr) {
      EXPECT_EQ(chosen, nullptr);
    } else {
      ASSERT_NE(chosen, nullptr) << c.Expected;
      EXPECT_STREQ(chosen, c.Expected);
    }
  }
}

TEST_F(UnitPresentation, AppearanceKindByFlags) {
  const struct {
    std::initializer_list<std::uint32_t> Unit;
    std::int32_t Expected;
  } cases[] = {
      {{4}, 2},       {{4, 60}, 3},      {{42}, 1},          {{42, 107}, 3},
      {{74}, 0},      {{2, 33, 59}, 0},  {{22}, 0},          {{}, 3},
  };
  TBaseUnite &unit = MakeUnit();
  for (const auto &c : cases) {
    unit.SetFlags(FlagsOf(c.Unit));
    EXPECT_EQ(unit.GetAppearanceKind(), c.Expected) << c.Unit.size();
  }
  SetGameType(kGameTypeSettlement);
  unit.SetFlags(FlagsOf({4}));
  EXPECT_EQ(unit.GetAppearanceKind(), 3) << "the settlement family";
}

// A state that counts its ticks and ends itself on the first.
class PassState final : public TModularUnitState {
public:
  explicit PassState(IUnitStateStack *module) : TModularUnitState(module) {}
  void OnTick() override { ++Ticks; }
  int Ticks = 0;
};

TEST_F(UnitPresentation, WorldPassesReachTheUnitServices) {
  TBaseUniteWorldNeighbours neighbours;
  auto *service = StateMachine::TStateMachineService::Create(3);
  PassState first(nullptr);
  PassState second(nullptr);
  service->RegisterState(&first, 0);
  service->RegisterState(&second, 2);
  neighbours.RunUpdaterPass("Updater.StateMachinePass");
  EXPECT_EQ(first.Ticks, 1);
  EXPECT_EQ(second.Ticks, 1);
  neighbours.RunUpdaterPass("Updater.TurretPass");
  EXPECT_EQ(first.Ticks, 1) << "other passes leave the states";
  StateMachine::TStateMachineService::Destroy();

  TBaseUnite &unit = MakeUnit();
  SignalLog log;
  log.ListenTo(unit.Get_PackSignaux_BaseUnite());
  TPack_Signaux_Bufferisation scope;
  unit.SetStatusFlag(12);
  EXPECT_TRUE(log.Signals.empty());
  neighbours.FlushSignals();
  EXPECT_EQ(log.Signals, std::vector<int>({6}));
}

} // namespace
} // namespace Qelvane::IA
