// The base unit's position and movement services: placement inside the map, movement classes,
// speed modifiers, the delayed automatic behaviour, predicted damage, deferred capture and the
// visibility change signal.
#include "ia/unit/tests/BaseUniteTestSupport.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

using namespace UnitTest;

// A movement handler that keeps its modifiers.
class ModifierHandler final : public TModuleInstance, public IUnitMovementHandler {
public:
  std::int32_t GetKind() const override { return Kind; }
  bool IsActive() const override { return true; }
  void AttachUnit(TBaseUnite *) override {}
  void Stop() override { ++Stops; }
  bool ReplacePathByStandingTarget(Vector3 &) override { return false; }
  void SetSpeedModifier(std::int32_t set, std::int32_t index, float value) override {
    Modifiers[set][index] = value;
  }
  float GetSpeedModifier(std::int32_t set, std::int32_t index) const override {
    return Modifiers[set][index];
  }
  bool IsMoving() const override { return false; }
  float GetSpeedValue() const override { return 12.0f; }
  Vector3 EstimateFuturePosition(float, std::int32_t) const override { return {9, 9, 9}; }
  Vector3 GetDestination() const override { return {}; }
  void EnterWorld(const Vector3 &, const Vector3 &, const Vector3 &, float) override {}
  void SetWeaponsValue(float value) override { Weapons = value; }
  std::int32_t Kind = 2;
  float Modifiers[2][8] = {};
  float Weapons = -1.0f;
  int Stops = 0;
};

using UnitPlacement = UnitWorld;

TEST_F(UnitPlacement, DelayedAutomaticBehaviourHasOnePendingTimer) {
  TBaseUnite &unit = MakeUnit();
  Neighbours.Tunables["TempsEntreDeuxRepliApresOrdreDeStop"] = 1.5f;
  World->SetTimeDeterministe(10);
  unit.DelayComportementAuto();
  unit.DelayComportementAuto();
  EXPECT_FALSE(unit.CanDoComportementAutoNow());
  World->GetDeterministicTable().RunUntil(16);
  EXPECT_FALSE(unit.CanDoComportementAutoNow()) << "floor(5 x 1.5) = 7 ticks";
  World->GetDeterministicTable().RunUntil(17);
  EXPECT_TRUE(unit.CanDoComportementAutoNow());
}

TEST_F(UnitPlacement, StopOfAHandlerOfAnotherKind) {
  TBaseUnite &unit = MakeUnit();
  FakeStateMachine machine;
  ModifierHandler handler;
  unit.AttachModule(TModuleNameToken("StateMachine"), &machine, false);
  unit.CreateStateMachine();
  unit.SetMouvementHandler(&handler);
  unit.GiveOrder(TOrderType::Stop, {}, TModularUnitId(), TOrderParams(), 2);
  EXPECT_EQ(handler.Stops, 1) << "a handler not of the terrain kinds is told to stop";
  unit.SetStatusFlag(2);
  unit.GiveOrder(TOrderType::Stop, {}, TModularUnitId(), TOrderParams(), 2);
  EXPECT_EQ(handler.Stops, 1) << "flag 2: no handler stop";
}

TEST_F(UnitPlacement, SpeedModifiersAndMovementClass) {
  TBaseUnite &unit = MakeUnit();
  ModifierHandler handler;
  unit.SetMouvementHandler(&handler);
  unit.SetSortilegeOn(3, 1.25f);
  EXPECT_EQ(unit.GetMultiplicateurVitesseSortilege(), 1.25f);
  EXPECT_TRUE(unit.HasStatusFlag(87));
  unit.SetSortilegeOff(3, 0.0f, 0.75f);
  EXPECT_EQ(unit.GetMultiplicateurVitesseSortilege(), 0.75f);
  unit.SetTerrainSpeedModifier(0.5f);
  EXPECT_EQ(handler.Modifiers[0][4], 0.5f);
  unit.SetSpeedLimited(false);
  EXPECT_EQ(handler.Modifiers[0][6], 1.0f);
  unit.RefreshMovementFromWeapons();
  EXPECT_EQ(handler.Weapons, 0.0f) << "no weapon manager: 0";
  EXPECT_EQ(unit.EstimePositionFuture(1.0f, 0), Vector3(9, 9, 9));
  EXPECT_EQ(unit.GetMovementClass(), 2) << "movement kind 0 in the tactical game type";
  SetGameType(kGameTypeSettlement);
  EXPECT_EQ(unit.GetMovementClass(), 0);
  unit.SetStatusFlag(11);
  EXPECT_EQ(unit.GetMovementClass(), 1);
}

TEST_F(UnitPlacement, PredictedDamageLeavesOutTheShooter) {
  TBaseUnite &unit = MakeUnit();
  FakeDamage damage;
  damage.Damage = 30.0f;
  unit.SetDamageManager(&damage);
  unit.InitForSave(nullptr, nullptr, {}, 0.0f);
  unit.GetIncomingDamage()->Total = 80.0f;
  unit.GetIncomingDamage()->Set(8, 50.0f);
  unit.GetIncomingDamage()->Set(16, 30.0f);
  EXPECT_EQ(unit.GetPredictedDamage(8), 60.0f);
  EXPECT_FALSE(unit.IsDoomedFor(8)) << "100 - 60 is not below 0";
  EXPECT_TRUE(unit.IsDoomedFor(0)) << "100 - 110 is";
}

TEST_F(UnitPlacement, DeferredCaptureOnceAndVisibilitySignalWhenReady) {
  TBaseUnite &unit = MakeUnit();
  SignalLog log;
  log.ListenTo(unit.Get_PackSignaux_BaseUnite());
  unit.RequestDeferredCapture(nullptr);
  EXPECT_EQ(Calls.Count("CaptureHelper.DeferredCapture"), 1);
  EXPECT_FALSE(unit.Get_PackSignaux_BaseUnite()->IsConnected(EPackSignaux_BaseUnite::Signal16,
                                                             &unit));
  unit.OnVisibilityChanged();
  EXPECT_EQ(log.Count(5), 0) << "not before the unit is ready";
  unit.SetInitDone();
  unit.OnVisibilityChanged();
  EXPECT_EQ(log.Count(5), 1);
}

TEST_F(UnitPlacement, PositionsStayInsideTheMap) {
  TBaseUnite &unit = MakeUnit();
  auto *position = new FakePosition();
  unit.SetPositionModule(position, true);
  World->GetMapInfo();
  const Vector3 far{-1.0e9f, 1.0e9f, 7.0f};
  unit.set_position(far);
  const Vector3 placed = unit.GetPosition3D();
  EXPECT_GT(placed.x, -1.0e9f);
  EXPECT_LT(placed.y, 1.0e9f);
  EXPECT_EQ(placed.z, 7.0f) << "a unit off the ground keeps its height";
}

} // namespace
} // namespace Qelvane::IA
