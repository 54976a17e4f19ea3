// What the base unit tests share: a world of the tactical game type on the calling thread with a
// unit bank and a message dispatcher, recording neighbours with settable answers, a side that
// records the units it takes and gives up, fake modules, and a listener that logs unit signals.
#pragma once

#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"
#include "ia/GameType.h"
#include "ia/Team.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/world/World.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA::UnitTest {

struct Log final : IWorldCallRecorder {
  void Record(const char *call) override { Calls.push_back(call); }
  int Count(const std::string &call) const {
    int n = 0;
    for (const std::string &c : Calls) {
      n += c == call ? 1 : 0;
    }
    return n;
  }
  std::vector<std::string> Calls;
};

// A circle the tests can count.
struct FakeCircle final : IUnitCircle {};

// A presentation part that counts the live ones.
struct FakePart final : IUnitPresentationPart {
  explicit FakePart(int &live) : Live(live) { ++Live; }
  ~FakePart() override { --Live; }
  int &Live;
};

// A graphic instance that keeps what it is told; counts the live ones.
struct FakeCarrier final : IUnitGraphicCarrier {
  FakeCarrier(std::string descriptor, const TGfxContextTolvek &context, int &live)
      : Descriptor(std::move(descriptor)), Context(context), Live(live) {
    ++Live;
  }
  ~FakeCarrier() override { --Live; }
  void SetDisplayParameter(const char *name, float a, float b, float c, float d) override {
    Parameters[name] = {a, b, c, d};
  }
  IUnitGraphicCarrier *FindSubInstance(const char *name) override {
    auto found = Subs.find(name);
    return found != Subs.end() ? found->second : nullptr;
  }
  void PlayFx(const char *name, std::int32_t) override { Played.push_back(name); }
  void StopFx(std::int32_t, std::int32_t) override { ++Stops; }
  void MarkForRepost() override { ++Reposts; }
  std::string Descriptor;
  TGfxContextTolvek Context;
  int &Live;
  std::map<std::string, std::vector<float>> Parameters;
  std::map<std::string, IUnitGraphicCarrier *> Subs;
  std::vector<std::string> Played;
  int Stops = 0;
  int Reposts = 0;
};

// An appearance manager that keeps what it is told.
struct FakeAppearance final : IUnitAppearance {
  explicit FakeAppearance(std::int32_t kind) : Kind(kind) {}
  void Bind(TBaseUnite *unit) override { Unit = unit; }
  TBaseUnite *GetUnit() const override { return Unit; }
  void SetInstances(IUnitGraphicCarrier *main, IUnitGraphicCarrier *) override { Instance = main; }
  IUnitGraphicCarrier *GetInstance() const override { return Instance; }
  void AddDisplayBits(std::uint32_t bits) override { Bits |= bits; }
  void SetTeamColour(std::int32_t index, std::uint32_t colour) override {
    ColourIndex = index;
    Colour = colour;
  }
  void SetHighlight(bool on) override { Highlight = on; }
  void SetSelected(bool on) override { Selected = on; }
  void SetStealthDisplay(bool stealth) override { Stealth = stealth; }
  void UseSpecialAppearance() override { Special = true; }
  void ShowFakeMarker() override { ++FakeMarkers; }
  void SetAltitudeMode(std::int32_t mode) override { AltitudeMode = mode; }
  bool SetRoutedLook(bool routed) override {
    const bool changed = routed != Routed;
    Routed = routed;
    return changed;
  }
  void SetShown(bool shown) override { Shown = shown; }
  void ReleaseGraphics() override { ++Releases; }
  void Refresh() override { ++Refreshes; }
  std::int32_t Kind;
  TBaseUnite *Unit = nullptr;
  IUnitGraphicCarrier *Instance = nullptr;
  std::uint32_t Bits = 0;
  std::int32_t ColourIndex = -1;
  std::uint32_t Colour = 0;
  bool Highlight = false;
  bool Selected = false;
  bool Stealth = false;
  bool Special = false;
  bool Routed = false;
  bool Shown = false;
  int FakeMarkers = 0;
  int Releases = 0;
  int Refreshes = 0;
  std::int32_t AltitudeMode = -1;
};

// An idle manager that keeps how it was bound.
struct FakeIdleManager final : IUnitIdleManager {
  void BindUnit(TBaseUnite &unit, bool loaded) override { Bindings.push_back({&unit, loaded}); }
  std::vector<std::pair<TBaseUnite *, bool>> Bindings;
};

class FakeNeighbours final : public TBaseUniteNeighbours {
public:
  bool AreEnemies(const TTeam *a, const TTeam *b) const override {
    return a != nullptr && b != nullptr && a->GetAllianceNum() != b->GetAllianceNum();
  }
  std::int32_t GetTeamIndex(const TTeam *team) const override {
    auto found = TeamIndex.find(team);
    return found != TeamIndex.end() ? found->second : TBaseUniteNeighbours::GetTeamIndex(team);
  }
  TTeam *GetLocalTeam() const override { return LocalTeam; }
  TFlagSet GetInitialFlags(const TUniteDescriptor *) const override { return KindFlags; }
  float GetLifeValue(const TUniteDescriptor *) const override { return Life; }
  float GetConstructionLife(const TBaseUnite &) const override { return ConstructionLife; }
  float GetTunable(const char *name) const override {
    auto found = Tunables.find(name);
    return found != Tunables.end() ? found->second : 0.0f;
  }
  float GetEffectiveVisionDistance(const TBaseUnite &) const override { return Vision; }
  void GetLargestRanges(const TUniteDescriptor *, float &indirect, float &direct) const override {
    indirect = Indirect;
    direct = Direct;
  }
  TQelString<char16_t> GetComposedName(const TUniteDescriptor *) const override {
    return TQelString<char16_t>(u"Tank + Crew");
  }
  TQelString<char16_t> DrawUnitName(const TUniteDescriptor *descriptor) override {
    TBaseUniteNeighbours::DrawUnitName(descriptor);
    return Name;
  }
  TBaseUnite *CreateSuccessor(TBaseUnite &unit, std::int32_t reason) override {
    TBaseUniteNeighbours::CreateSuccessor(unit, reason);
    Successors.push_back(std::make_unique<TBaseUnite>(true));
    return Successors.back().get();
  }
  IUnitCircle *CreateCircle(const char *descriptor, float radius, std::uint32_t colour) override {
    TBaseUniteNeighbours::CreateCircle(descriptor, radius, colour);
    Radii.push_back(radius);
    return new FakeCircle();
  }

  // Parts as "kind:name" (name "-" for none), made only while MakeParts is on.
  IUnitPresentationPart *CreatePresentationPart(const char *kind, const char *name,
                                                TBaseUnite &unit) override {
    TBaseUniteNeighbours::CreatePresentationPart(kind, name, unit);
    Parts.push_back(std::string(kind) + ":" + (name != nullptr ? name : "-"));
    return MakeParts ? new FakePart(LiveParts) : nullptr;
  }
  IUnitIdleManager *CreateIdleManager(const TUnitIdleManagerDescriptor &descriptor,
                                      TBaseUnite &unit) override {
    TBaseUniteNeighbours::CreateIdleManager(descriptor, unit);
    IdleManagers.push_back(new FakeIdleManager());
    return IdleManagers.back();
  }
  // Graphic instances and appearance managers (kinds 0 to 2), made only while MakeGraphics is on.
  IUnitGraphicCarrier *CreateGraphicInstance(const char *descriptor, const TGfxContextTolvek &context,
                                             TBaseUnite &unit) override {
    TBaseUniteNeighbours::CreateGraphicInstance(descriptor, context, unit);
    return MakeGraphics ? new FakeCarrier(descriptor, context, LiveCarriers) : nullptr;
  }
  IUnitAppearance *CreateAppearanceManager(std::int32_t kind, TBaseUnite &unit) override {
    TBaseUniteNeighbours::CreateAppearanceManager(kind, unit);
    if (!MakeGraphics || kind < 0 || kind > 2) {
      return nullptr;
    }
    ++LiveAppearances;
    return new FakeAppearance(kind);
  }
  void ReleaseAppearanceManager(IUnitAppearance *manager) override {
    --LiveAppearances;
    TBaseUniteNeighbours::ReleaseAppearanceManager(manager);
  }
  float GetCampColourThreshold(std::int32_t kind) const override { return 10.0f + float(kind); }
  std::uint32_t GetTeamColour(const TTeam *team, std::int32_t variant) const override {
    return team != nullptr ? 0xFF336699u + std::uint32_t(variant) : 0u;
  }
  bool MakeGraphics = false;
  int LiveCarriers = 0;
  int LiveAppearances = 0;
  bool MakeParts = false;
  int LiveParts = 0;
  std::vector<std::string> Parts;
  // Owned by the units that took them.
  std::vector<FakeIdleManager *> IdleManagers;
  std::map<const TTeam *, std::int32_t> TeamIndex;
  TTeam *LocalTeam = nullptr;
  TFlagSet KindFlags;
  float Life = 100.0f;
  float ConstructionLife = 40.0f;
  float Vision = 0.0f;
  float Indirect = 0.0f;
  float Direct = 0.0f;
  std::map<std::string, float> Tunables;
  TQelString<char16_t> Name;
  std::vector<std::unique_ptr<TBaseUnite>> Successors;
  std::vector<float> Radii;
};

// A side that records the units it takes and gives up.
class RecordingTeam final : public TTeam {
public:
  RecordingTeam(std::int32_t teamNumber, std::int32_t alliance) : TTeam(teamNumber, alliance) {
    Set_PackSignaux_Team(&Pack);
  }
  // The pack goes before the base: the side leaves it first.
  ~RecordingTeam() override { Set_PackSignaux_Team(nullptr); }
  RecordingTeam(const RecordingTeam &) = delete;
  RecordingTeam &operator=(const RecordingTeam &) = delete;
  void AddUnit(TBaseUnite *unit) override { Events.push_back({"add", unit}); }
  void RemoveUnit(TBaseUnite *unit) override { Events.push_back({"remove", unit}); }
  TModularUnitInstance *CreateSpawnedUnit(TModularUnitDescriptor *, Vector3, float,
                                          std::int32_t *) override {
    return new TBaseUnite(true);
  }
  TPackSignaux_Team_Manager Pack;
  std::vector<std::pair<std::string, TBaseUnite *>> Events;
};

// Logs the unit signals it hears as numbers, with the team change's two sides.
class SignalLog final : public TPackSignaux_BaseUnite_Listener {
public:
  void ListenTo(TPackSignaux_BaseUnite_Manager_CPP *manager) {
    for (std::uint32_t s = 0; s < 17; ++s) {
      manager->Connect(static_cast<EPackSignaux_BaseUnite>(s), this);
    }
  }
  void On_Signal_0(TModularUnitInstance *) override { Signals.push_back(0); }
  void On_Signal_State_On(TModularUnitInstance *) override { Signals.push_back(3); }
  void On_Signal_State_Off(TModularUnitInstance *) override { Signals.push_back(4); }
  void On_Signal_StatusFlag_Set(TModularUnitInstance *) override { Signals.push_back(5); }
  void On_Signal_StatusFlag_Cleared(TModularUnitInstance *) override { Signals.push_back(6); }
  void On_Signal_Team_Changed(TModularUnitInstance *, TAbstractSaveable *a,
                              TAbstractSaveable *b) override {
    Signals.push_back(7);
    Old = a;
    New = b;
  }
  void On_Signal_9() override { Signals.push_back(9); }
  void On_Signal_11() override { Signals.push_back(11); }
  void On_Signal_12() override { Signals.push_back(12); }
  int Count(int signal) const {
    int n = 0;
    for (int s : Signals) {
      n += s == signal ? 1 : 0;
    }
    return n;
  }
  std::vector<int> Signals;
  TAbstractSaveable *Old = nullptr;
  TAbstractSaveable *New = nullptr;
};

// A state machine that keeps the orders and events it is given.
class FakeStateMachine final : public TModuleInstance, public IUnitStateMachine {
public:
  const TUnitOrder *GetCurrentOrder() const override { return HasOrder ? &Order : nullptr; }
  void GiveOrder(std::int32_t type, const Vector3 &position, TModularUnitId target,
                 const TOrderParams &params, std::int32_t mode) override {
    HasOrder = true;
    Order.Type = type;
    Order.Position = position;
    Order.Target = target;
    Order.Params = params;
    Order.Mode = mode;
    Given.push_back(type);
  }
  void DropOrder() override {
    HasOrder = false;
    ++Dropped;
  }
  bool DispatchEvent(std::int32_t kind, const TStateMachineEventParameters *parameters) override {
    Events.push_back(kind);
    if (auto *changed = dynamic_cast<const TStateMachineEventParameters_OrderChanged *>(parameters)) {
      ChangedTo.push_back(changed->OrderType);
    }
    return true;
  }
  bool HasOrder = false;
  TUnitOrder Order;
  std::vector<std::int32_t> Given;
  std::vector<std::int32_t> Events;
  std::vector<std::int32_t> ChangedTo;
  int Dropped = 0;
};

class FakeDamage final : public IUnitDamageModule {
public:
  float GetCurrentDamage() const override { return Damage; }
  void TakeDamage(float amount, TBaseUnite *, std::int32_t, std::int32_t, std::int32_t) override {
    Damage += amount;
  }
  void SetBonus(float value) override { Bonus = value; }
  float Damage = 0.0f;
  float Bonus = 0.0f;
};

// A position module owned by the unit.
class FakePosition final : public IUnitPosition {
public:
  const Vector3 &GetPosition() const override { return Position; }
  const Vector3 &GetDirection() const override { return Direction; }
  Vector3 GetVelocity() const override { return {}; }
  float GetAngle(std::uint32_t index) const override { return Angles[index]; }
  void SetAngle(std::uint32_t index, float value) override { Angles[index] = value; }
  std::uint16_t SetPosition(const Vector3 &position) override {
    Position = position;
    return 0;
  }
  std::int32_t GetAltitudeMode() const override { return 0; }
  void SetModuleCode(std::int32_t) override {}
  void LeaveWorld() override { ++Left; }
  void SetCarrier(IUnitGraphicCarrier *carrier) override { Carrier = carrier; }
  IUnitGraphicCarrier *GetCarrier() const override { return Carrier; }
  Vector3 Position{};
  Vector3 Direction{0.0f, 1.0f, 0.0f};
  float Angles[3] = {0.0f, 0.0f, 0.0f};
  IUnitGraphicCarrier *Carrier = nullptr;
  int Left = 0;
};

// A weapon manager module with turret behaviours the test sets, keeping the idle manager it is
// given.
class FakeWeapons final : public TModuleInstance, public IUnitWeaponManager {
public:
  void SetUnit(TBaseUnite *) override {}
  void ClearGroupTarget() override {}
  void SetTurretBonusFactor(float) override {}
  void ReleaseLinks() override {}
  float GetSmallestPositiveTurretValue() const override { return 0.0f; }
  void SetIdleManager(IUnitIdleManager *manager) override { Idle = manager; }
  std::uint32_t GetTurretCount() const override { return std::uint32_t(Turrets.size()); }
  const IUnitTurret *GetTurret(std::uint32_t index) const override { return Turrets[index]; }
  std::vector<const IUnitTurret *> Turrets;
  IUnitIdleManager *Idle = nullptr;
};

// The calling thread as simulation thread, game type 3, a world, a unit bank, a dispatcher and
// the fake neighbours installed with a log.
class UnitWorld : public ::testing::Test {
protected:
  void SetUp() override {
    SetSimulationThreadId(Platform::CurrentThreadId());
    SetGameType(kGameTypeKordane);
    World = std::make_unique<TWorld>();
    TModularUnitIdAllocatorBank::Create(nullptr);
    Dispatcher = std::make_unique<TMaskorrMessageDispatcher>();
    Neighbours.SetRecorder(&Calls);
    TBaseUniteNeighbours::Install(&Neighbours);
  }
  void TearDown() override {
    TBaseUniteNeighbours::Install(nullptr);
    Units.clear();
    Dispatcher.reset();
    TModularUnitIdAllocatorBank::Destroy();
    World.reset();
    SetGameType(0);
    SetSimulationThreadId(0);
  }
  // A unit without handle, with a signal manager and a log listening to every signal.
  TBaseUnite &MakeUnit() {
    Units.push_back(std::make_unique<TBaseUnite>(true));
    TBaseUnite &unit = *Units.back();
    unit.Set_PackSignaux_BaseUnite(new TPackSignaux_BaseUnite_Manager_CPP());
    return unit;
  }

  Log Calls;
  FakeNeighbours Neighbours;
  std::unique_ptr<TWorld> World;
  std::unique_ptr<TMaskorrMessageDispatcher> Dispatcher;
  std::vector<std::unique_ptr<TBaseUnite>> Units;
};

} // namespace Qelvane::IA::UnitTest
