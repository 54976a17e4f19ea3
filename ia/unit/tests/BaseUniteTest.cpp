// The base unit: flags and their signal, highlight nesting, the temporary mark, order kinds and
// the order entry, movement events, angles, team change, kills, successors and corpses, life and
// destruction levels, decoys, bonus effects and the display circles.
#include "ia/unit/tests/BaseUniteTestSupport.h"

#include "core/testsupport/MessageBoxCapture.h"
#include "ia/data/PackSignauxBufferisation.h"
#include "ia/unit/MovementEventList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Qelvane::IA {
namespace {

using namespace UnitTest;

using BaseUnite = UnitWorld;

TEST_F(BaseUnite, FlagsEmitSignal6OnlyWhenTheyChange) {
  TBaseUnite &unit = MakeUnit();
  SignalLog log;
  log.ListenTo(unit.Get_PackSignaux_BaseUnite());
  unit.SetStatusFlag(42);
  unit.SetStatusFlag(42);
  EXPECT_EQ(log.Signals, std::vector<int>({6})) << "set on a clear flag once, then nothing";
  unit.ClearStatusFlag(43);
  EXPECT_EQ(log.Signals.size(), 1u) << "clearing a clear flag emits nothing";
  unit.ClearStatusFlag(42);
  EXPECT_EQ(log.Count(6), 2);
  EXPECT_FALSE(unit.HasStatusFlag(42));
  TFlagSet words;
  words.Set(3);
  unit.SetFlags(words);
  EXPECT_EQ(log.Count(6), 2) << "set_flags overwrites silently";
  EXPECT_TRUE(unit.HasStatusFlag(3));
}

TEST_F(BaseUnite, HighlightNests) {
  TBaseUnite &unit = MakeUnit();
  SignalLog log;
  log.ListenTo(unit.Get_PackSignaux_BaseUnite());
  unit.SetHighlighted(true);
  unit.SetHighlighted(true);
  unit.SetHighlighted(false);
  EXPECT_EQ(log.Count(3), 1);
  EXPECT_EQ(log.Count(4), 0);
  EXPECT_TRUE(unit.IsHighlighted());
  unit.SetHighlighted(false);
  unit.SetHighlighted(false);
  EXPECT_EQ(log.Count(4), 1) << "back to level 0 once; never below";
  unit.SetHighlighted(true);
  EXPECT_EQ(log.Count(3), 2) << "a count that stayed at 0 starts again at 1";
}

TEST_F(BaseUnite, TemporaryMarkLastsFifteenTicks) {
  TBaseUnite &unit = MakeUnit();
  World->SetTimeDeterministe(100);
  unit.MarkTemporarily();
  World->SetTimeDeterministe(115);
  unit.on_timer();
  EXPECT_TRUE(unit.HasStatusFlag(94));
  World->SetTimeDeterministe(116);
  unit.on_timer();
  EXPECT_FALSE(unit.HasStatusFlag(94));
}

TEST_F(BaseUnite, OrderTypeNames) {
  TestSupport::MessageBoxCapture boxes;
  EXPECT_STREQ(TOrderType::ToString(0), "FollowFormation");
  EXPECT_STREQ(TOrderType::ToString(9), "DoNothing");
  EXPECT_STREQ(TOrderType::ToString(29), "AskedForSupply");
  EXPECT_STREQ(TOrderType::ToString(30), "Length");
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_STREQ(TOrderType::ToString(31), "INVALID ORDER");
  ASSERT_EQ(boxes.Count(), 1u);
  const auto request = boxes.Requests()[0];
  EXPECT_NE(request.caption.find(u"Quit game ?"), std::u16string::npos);
  EXPECT_EQ(request.text, u"Invalid Order Value given to TOrderType::ToString: 31");
  EXPECT_STREQ(TOrderType::ToString(-1), "INVALID ORDER");
}

class BaseUniteOrders : public UnitWorld {
protected:
  void SetUp() override {
    UnitWorld::SetUp();
    Unit = &MakeUnit();
    Unit->AttachModule(TModuleNameToken("StateMachine"), &Machine, false);
    Unit->CreateStateMachine();
  }
  TBaseUnite *Unit = nullptr;
  FakeStateMachine Machine;
  TOrderParams Params;
};

TEST_F(BaseUniteOrders, RoutedUnitTakesOnlyStandBy) {
  Unit->GiveOrder(TOrderType::Rout, {}, TModularUnitId(), Params, 2);
  Unit->GiveOrder(TOrderType::Move, {1, 2, 3}, TModularUnitId(), Params, 2);
  EXPECT_EQ(Machine.Order.Type, TOrderType::Rout) << "Move ignored while routed";
  Unit->GiveOrder(TOrderType::StandBy, {}, TModularUnitId(), Params, 2);
  Unit->GiveOrder(TOrderType::Move, {1, 2, 3}, TModularUnitId(), Params, 2);
  EXPECT_EQ(Machine.Given, std::vector<std::int32_t>({TOrderType::Rout, TOrderType::StandBy,
                                                       TOrderType::Move}));
  EXPECT_EQ(Unit->GetCurrentOrderType(), TOrderType::Move);
}

TEST_F(BaseUniteOrders, StopGivesDoNothingAndDoNothingPostsNoEvent) {
  Unit->GiveOrder(TOrderType::Move, {}, TModularUnitId(), Params, 2);
  Machine.Events.clear();
  Machine.ChangedTo.clear();
  Unit->GiveOrder(TOrderType::DoNothing, {}, TModularUnitId(), Params, 2);
  EXPECT_EQ(Unit->GetCurrentOrderType(), TOrderType::Move) << "DoNothing keeps the type";
  EXPECT_EQ(Machine.Dropped, 1);
  EXPECT_TRUE(Machine.Events.empty()) << "no order-changed event";
  Unit->GiveOrder(TOrderType::Stop, {5, 5, 0}, TModularUnitId(), Params, 2);
  EXPECT_EQ(Unit->GetCurrentOrderType(), TOrderType::Stop);
  EXPECT_EQ(Machine.Given.back(), TOrderType::DoNothing);
  EXPECT_EQ(Machine.Events, std::vector<std::int32_t>({TBaseUnite::kEventOrderChanged}));
  EXPECT_EQ(Machine.ChangedTo, std::vector<std::int32_t>({TOrderType::DoNothing}));
}

TEST_F(BaseUniteOrders, SetCurrentOrderWithoutTargetPassesInvalidHandle) {
  Unit->SetCurrentOrder(TOrderType::Attack, {1, 1, 1}, nullptr, Params);
  EXPECT_FALSE(Machine.Order.Target.IsValid());
  EXPECT_EQ(Machine.Order.Mode, 2);
}

TEST_F(BaseUniteOrders, UnitWithoutStateMachineKeepsItsFields) {
  TBaseUnite &bare = MakeUnit();
  bare.GiveOrder(TOrderType::Move, {}, TModularUnitId(), Params, 2);
  EXPECT_EQ(bare.GetCurrentOrderType(), TOrderType::DoNothing);
  EXPECT_EQ(bare.GetCurrentOrder(), nullptr);
}

TEST_F(BaseUniteOrders, MovementEventsBecomeSignalsAndMessages) {
  SignalLog log;
  log.ListenTo(Unit->Get_PackSignaux_BaseUnite());
  TMovementEventList events;
  events.AddEvent(1, 0);
  events.AddEvent(3, 77);
  events.AddEvent(0, 0);
  Unit->ProcessMovementEvents(events);
  EXPECT_FALSE(Unit->IsMoving());
  EXPECT_EQ(log.Signals, std::vector<int>({12, 9, 11}));
  Dispatcher->Flip();
  const auto &posted = Dispatcher->GetMessages<TIAUnitStateMachineEventMessage>();
  ASSERT_EQ(posted.GetCount(), 1u) << "posted for the next dispatch pass";
  EXPECT_EQ(posted[0].EventCode, 2);
  EXPECT_EQ(posted[0].Value, 77);
  EXPECT_EQ(posted[0].Flag, 0) << "only code 5 is the last event";
}

TEST_F(BaseUnite, AnglesFoldIntoHalfOpenTurn) {
  EXPECT_FLOAT_EQ(TBaseUnite::NormaliseAngle(7.0f), 7.0f - 6.2831855f);
  EXPECT_EQ(TBaseUnite::NormaliseAngle(-3.1415927f), 3.1415927f);
  EXPECT_EQ(TBaseUnite::NormaliseAngle(3.1415927f), 3.1415927f);
  EXPECT_EQ(TBaseUnite::NormaliseAngle(0.5f), 0.5f);
  TBaseUnite &unit = MakeUnit();
  auto *position = new FakePosition();
  unit.SetPositionModule(position, true);
  unit.InitForSave(nullptr, nullptr, {1, 2, 3}, 7.0f);
  EXPECT_FLOAT_EQ(unit.GetYaw(), 7.0f - 6.2831855f);
}

TEST_F(BaseUnite, TeamChange) {
  TBaseUnite &unit = MakeUnit();
  SignalLog log;
  log.ListenTo(unit.Get_PackSignaux_BaseUnite());
  RecordingTeam first(0, 0);
  RecordingTeam second(1, 1);
  unit.SetTeam(&first);
  EXPECT_EQ(first.Events.size(), 1u);
  EXPECT_EQ(log.Count(7), 0) << "from no team: no signal 7";
  EXPECT_TRUE(first.Pack.IsConnected(EPackSignaux_Team::Signal0, &unit));
  unit.SetTeam(&first);
  EXPECT_EQ(first.Events.size(), 1u) << "the current team changes nothing";
  unit.SetTeam(&second);
  ASSERT_EQ(first.Events.size(), 2u);
  EXPECT_EQ(first.Events[1].first, "remove");
  EXPECT_FALSE(first.Pack.IsConnected(EPackSignaux_Team::Signal0, &unit));
  EXPECT_EQ(second.Events[0].first, "add");
  EXPECT_EQ(log.Count(7), 1);
  EXPECT_EQ(log.Old, &first);
  EXPECT_EQ(log.New, &second);
  unit.SetTeam(nullptr);
}

TEST_F(BaseUnite, TeamIndexMinusOneIsReportedAndAccepted) {
  TestSupport::MessageBoxCapture boxes;
  RecordingTeam odd(-1, 0);
  TBaseUnite &unit = MakeUnit();
  unit.SetTeam(&odd);
  ASSERT_EQ(boxes.Count(), 1u);
  const auto request = boxes.Requests()[0];
  EXPECT_NE(request.caption.find(u"Erreur"), std::u16string::npos);
  EXPECT_NE(request.text.find(u"camp -1"), std::u16string::npos);
  EXPECT_NE(request.text.find(u"cr\u00e9\u00e9e"), std::u16string::npos) << "text correctly encoded";
  EXPECT_NE(request.text.find(u"NoClassNameInRelease"), std::u16string::npos);
  EXPECT_EQ(unit.GetTeam(), &odd);
  unit.SetDamageForCamp(&odd, 5.0f);
  EXPECT_EQ(unit.GetDamageForCamp(&odd), 0.0f) << "index -1 never indexes per-team arrays";
  unit.SetTeam(nullptr);
}

// A unit that records its kills.
class KilledUnit final : public TBaseUnite {
public:
  KilledUnit() : TBaseUnite(true) {}
  void VirtualKillUnit(std::int32_t reason) override {
    Reasons.push_back(reason);
    Requested = IsKillRequested();
  }
  std::vector<std::int32_t> Reasons;
  bool Requested = false;
};

TEST_F(BaseUnite, GameplayKillOfUnregisteredUnit) {
  KilledUnit unit;
  unit.RequestKillGameplay(3);
  EXPECT_EQ(unit.Reasons, std::vector<std::int32_t>({3})) << "outside a scope: at once";
  EXPECT_TRUE(unit.Requested);
  KilledUnit buffered;
  {
    TPack_Signaux_Bufferisation scope;
    buffered.RequestKillGameplay(4);
    buffered.RequestKillGameplay(5);
    EXPECT_TRUE(buffered.Reasons.empty()) << "deferred to the flush";
  }
  EXPECT_EQ(buffered.Reasons, std::vector<std::int32_t>({4})) << "killed once";
}

// Writes signal 0 into the neighbours' log, so that it takes its place among their calls.
class KilledSignalInLog final : public TPackSignaux_BaseUnite_Listener {
public:
  explicit KilledSignalInLog(Log &calls) : Calls(calls) {}
  void On_Signal_0(TModularUnitInstance *) override { Calls.Calls.push_back("signal 0"); }
  Log &Calls;
};

TEST_F(BaseUnite, FunctionalKillStepsInOrder) {
  TBaseUnite &unit = MakeUnit();
  KilledSignalInLog listener(Calls);
  unit.Get_PackSignaux_BaseUnite()->Connect(EPackSignaux_BaseUnite::Signal0, &listener);
  Calls.Calls.clear();
  unit.Kill();
  EXPECT_EQ(Calls.Calls,
            std::vector<std::string>({"SubModels.Delete", "CurrencyGenerator.Stop",
                                      "FxPlacement.ClearUnit", "InfoForDecision.Detach",
                                      "signal 0", "CurrencyGenerator.Stop", "FxManager.Delete",
                                      "FxPlacement.Unregister", "World.UnregisterUnitId"}));
  EXPECT_TRUE(unit.IsKilled());
  EXPECT_EQ(unit.GetStateMachine(), nullptr);
}

TEST_F(BaseUnite, SuccessorsByCauseAndGameType) {
  TBaseUnite &unit = MakeUnit();
  for (std::int32_t cause : {0, 7, 9, 12}) {
    EXPECT_EQ(unit.SpawnSuccessor(cause), nullptr) << cause;
  }
  EXPECT_NE(unit.SpawnSuccessor(3), nullptr);
  EXPECT_EQ(Neighbours.Successors.size(), 1u);
  SetGameType(kGameTypeSettlement);
  EXPECT_EQ(unit.SpawnSuccessor(3), nullptr);
  EXPECT_EQ(Neighbours.Successors.size(), 1u);
  for (std::int32_t cause : {1, 2, 3, 4, 5, 6, 8, 10, 11}) {
    EXPECT_TRUE(IsMortWithCadavre(cause)) << cause;
  }
  EXPECT_FALSE(IsMortWithCadavre(7));
}

TEST_F(BaseUnite, CorpsesOfBuildingsOnceOfAircraftEveryTime) {
  TBaseUnite &building = MakeUnit();
  Neighbours.KindFlags = TFlagSet();
  Neighbours.KindFlags.Set(4);
  std::unique_ptr<TBaseUnite> first(building.CreateCorpse(nullptr));
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(building.CreateCorpse(nullptr), nullptr);
  TBaseUnite &aircraft = MakeUnit();
  Neighbours.KindFlags = TFlagSet();
  Neighbours.KindFlags.Set(2);
  std::unique_ptr<TBaseUnite> a(aircraft.CreateCorpse(nullptr));
  std::unique_ptr<TBaseUnite> b(aircraft.CreateCorpse(nullptr));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(a->HasStatusFlag(2) && a->HasStatusFlag(67)) << "corpse flags 2 and 67";
}

class BaseUniteLife : public UnitWorld {
protected:
  void SetUp() override {
    UnitWorld::SetUp();
    Unit = &MakeUnit();
    Unit->SetDamageManager(&Damage);
  }
  TBaseUnite *Unit = nullptr;
  FakeDamage Damage;
};

TEST_F(BaseUniteLife, DestructionLevels) {
  // Max life 100, base 50 (half of it in the tactical game type): span 50.
  ASSERT_EQ(Unit->GetMaxLife(), 100.0f);
  ASSERT_EQ(Unit->GetBaseLife(), 50.0f);
  const struct {
    float Damage;
    std::int32_t Level;
  } cases[] = {{101, 1}, {104, 1}, {106, 2}, {116, 3}, {136, 4}, {146, 5}};
  for (const auto &c : cases) {
    Damage.Damage = c.Damage;
    EXPECT_EQ(Unit->GetDestructionLevel(), c.Level) << c.Damage;
  }
}

TEST_F(BaseUniteLife, LifeRules) {
  Unit->SetFlags(TFlagSet());
  TFlagSet flags;
  flags.Set(59);
  Unit->SetFlags(flags);
  EXPECT_EQ(Unit->GetMaxLife(), 50.0f) << "flag 59: the base life";
  flags.Set(4);
  Unit->SetFlags(flags);
  EXPECT_EQ(Unit->GetMaxLife(), 40.0f) << "flags 4 and 59: the construction part's life";
  EXPECT_EQ(Unit->GetBaseLife(), 40.0f);
  flags.Set(60);
  Unit->SetFlags(flags);
  EXPECT_EQ(Unit->GetMaxLife(), 50.0f);
}

TEST_F(BaseUniteLife, DecoyDiesOnAnyHitWithoutAlert) {
  TFlagSet flags;
  flags.Set(29);
  Unit->SetFlags(flags);
  KilledUnit *none = nullptr;
  (void)none;
  EXPECT_FALSE(Unit->DestroyByHit({}, nullptr, 0.0f, 0)) << "a zero hit leaves it";
  EXPECT_TRUE(Unit->DestroyByHit({}, nullptr, 1.0f, 0));
  EXPECT_TRUE(Unit->IsKillRequested());
  EXPECT_EQ(Calls.Count("UnderFire"), 0);
  TBaseUnite &plain = MakeUnit();
  plain.SetDamageManager(&Damage);
  Damage.Damage = 10.0f;
  EXPECT_FALSE(plain.DestroyByHit({}, nullptr, 5.0f, 0)) << "a unit below its max life stays";
}

TEST_F(BaseUniteLife, BonusEffectOffRestoresFactor) {
  SignalLog log;
  log.ListenTo(Unit->Get_PackSignaux_BaseUnite());
  Unit->SetSortilegeOn(2, 0.5f);
  EXPECT_EQ(Unit->GetSortilegeFactorA(), 0.5f);
  EXPECT_TRUE(Unit->HasStatusFlag(85));
  log.Signals.clear();
  Unit->SetSortilegeOff(2);
  EXPECT_EQ(Unit->GetSortilegeFactorA(), 1.0f);
  EXPECT_FALSE(Unit->HasStatusFlag(85));
  EXPECT_EQ(log.Signals, std::vector<int>({6}));
  Unit->SetSortilegeOn(4, 3.0f);
  EXPECT_EQ(Damage.Bonus, 3.0f);
  Unit->SetSortilegeOff(4, 7.0f);
  EXPECT_EQ(Damage.Bonus, 7.0f);
}

TEST_F(BaseUnite, DisplayTimersMakeEachCircleOnce) {
  TBaseUnite &unit = MakeUnit();
  Neighbours.Vision = 3000.0f;
  Neighbours.Tunables["DistanceMinimumVisionBatimentReco"] = 1000.0f;
  Neighbours.Indirect = 500.0f;
  Neighbours.Direct = 800.0f;
  unit.SetDisplayTimers(true);
  unit.SetDisplayTimers(true);
  EXPECT_EQ(Calls.Count("GfxCercleZoneVision"), 1);
  EXPECT_EQ(Calls.Count("GfxCercleCheminPorteeMaxRaytrace"), 1) << "indirect below direct";
  EXPECT_EQ(Neighbours.Radii, std::vector<float>({3000.0f, 800.0f}));
  unit.SetDisplayTimers(false);
  EXPECT_EQ(unit.GetVisionCircle(), nullptr);
  Neighbours.Indirect = 900.0f;
  unit.SetDisplayTimers(true);
  EXPECT_EQ(Calls.Count("GfxCercleCheminPorteeMax"), 1) << "indirect above direct: plain circle";
  unit.SetDisplayTimers(false);
}

TEST_F(BaseUnite, NamesDrawnOnlyForPlainUnits) {
  Neighbours.Name = TQelString<char16_t>(u"Ivanov");
  TBaseUnite &plain = MakeUnit();
  plain.Init();
  EXPECT_EQ(plain.GetName(), TQelString<char16_t>(u"Ivanov"));
  EXPECT_EQ(Calls.Count("UnitNames.Draw"), 1) << "one draw per Init";
  TBaseUnite &building = MakeUnit();
  building.SetStatusFlag(4);
  building.Init();
  EXPECT_EQ(building.GetName(), TQelString<char16_t>(u"Tank + Crew"));
  EXPECT_EQ(Calls.Count("UnitNames.Draw"), 1) << "composed names draw nothing";
  SetGameType(kGameTypeSettlement);
  TBaseUnite &other = MakeUnit();
  other.Init();
  EXPECT_EQ(other.GetName().size(), 0u) << "names only in the tactical game type";
}

TEST_F(BaseUnite, VisibilityWithoutModule) {
  RecordingTeam own(0, 0);
  RecordingTeam enemy(1, 1);
  TBaseUnite &unit = MakeUnit();
  unit.SetTeam(&own);
  EXPECT_TRUE(unit.IsVisibleForReflexe(&own));
  EXPECT_FALSE(unit.IsVisibleForReflexe(&enemy));
  EXPECT_FALSE(unit.IsRevealedToTeam(&enemy));
  unit.SetStatusFlag(107);
  EXPECT_TRUE(unit.IsRevealedToTeam(&enemy)) << "flag 107 alone reveals it";
  unit.SetTeam(nullptr);
}

} // namespace
} // namespace Qelvane::IA
