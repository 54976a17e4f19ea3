#include "ia/unit/BaseUnite.h"
#include "ia/unit/BaseUniteFlags.h"

#include "core/runtime/MessageBox.h"
#include "core/runtime/StringStreamable.h"
#include "ia/GameType.h"
#include "ia/Team.h"
#include "ia/data/PackSignauxBufferisation.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/groups/Group.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/modular/MorphManager.h"
#include "ia/modular/MorphUnit.h"
#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/unit/ModularUnitDynamicParameters.h"
#include "ia/world/GeoDBWithTimer.h"
#include "ia/world/TargetFinderProcessing.h"
#include "ia/world/World.h"

#include <cmath>

namespace Qelvane::IA {
namespace {

// The target finding of the current world; null without a world.
TTargetFinderProcessing *WorldTargetFinding() {
  TWorld *world = TWorld::GetInstance();
  return world != nullptr ? world->GetTargetFinderProcessing() : nullptr;
}

// The saveable identifier of a unit the constructors enter (0: the next free one).
std::int32_t AsNetworkableId(std::uint32_t saveableId) {
  return static_cast<std::int32_t>(saveableId);
}

} // namespace

bool IsMortWithCadavre(std::int32_t cause) {
  switch (cause) {
  case 1: case 2: case 3: case 4: case 5: case 6: case 8: case 10: case 11:
    return true;
  default:
    return false;
  }
}

// --- Construction ---

TBaseUnite::TBaseUnite(bool registerNow) : TModularUnitInstance(registerNow) {}

TBaseUnite::TBaseUnite(std::uint32_t saveableId)
    : TModularUnitInstance(AsNetworkableId(saveableId)) {
  TeamInfluence.Resize(TBaseUniteNeighbours::Get().GetTeamCount());
}

TBaseUnite::TBaseUnite(TModularUnitId id, const TUniteDescriptor *descriptor)
    : TModularUnitInstance(id, true), Descriptor(descriptor) {
  SetDescriptor(descriptor);
}

TBaseUnite::~TBaseUnite() {
  ReleaseDisplayTimers();
  ReleaseApparenceManager();
  // Only an owned position module is sure to outlive this point (the unit's modules may be gone
  // already); a carrier that a position module of another owner places stays with it.
  if (PorteurGraphique != nullptr && PositionOwned && Position != nullptr) {
    Position->SetCarrier(nullptr);
  }
  if (PorteurGraphique != nullptr && OwnsCarrier()) {
    TBaseUniteNeighbours::Get().ReleaseGraphicInstance(PorteurGraphique);
  }
  PorteurGraphique = nullptr;
  // Listeners leave the signal pack before it goes.
  SetGameplayListener(nullptr);
  if (RegistryId != -1) {
    TBaseUniteNeighbours::Get().UnregisterBuilding(RegistryId);
  }
  if (InUnitRegistry) {
    TBaseUniteNeighbours::Get().UnregisterUnit(*this);
  }
  // A unit deleted without dying must not stay in its group, which would keep a dangling member.
  if (Group != nullptr) {
    Group->RemoveUnit(this);
  }
  // A unit deleted without dying (the world's teardown) must not stay in its side's lists.
  if (Team != nullptr) {
    Team->ForgetUnit(this);
  }
  if (Team != nullptr && TeamListenerConnected) {
    if (TPackSignaux_Team_Manager *pack = Team->Get_PackSignaux_Team()) {
      pack->Disconnect(EPackSignaux_Team::Signal0, this);
    }
  }
  // A unit deleted without dying or leaving the world is not visited again.
  if (TTargetFinderProcessing *finding = WorldTargetFinding()) {
    finding->RemoveUnit(this);
  }
  delete IncomingDamage;
  if (PositionOwned && Position != nullptr) {
    Position->LeaveWorld();
    delete Position;
  }
  delete SignalManager;
}

template <class T> T *TBaseUnite::FindModuleAs(const char *name) const {
  const TModuleNameToken token(name);
  return dynamic_cast<T *>(FindModule(token));
}
// The save code finds the state machine and the weapon manager too, from another file: an
// optimised build would otherwise inline every use here and leave it no definition to link to.
template IUnitStateMachine *TBaseUnite::FindModuleAs<IUnitStateMachine>(const char *) const;
template IUnitWeaponManager *TBaseUnite::FindModuleAs<IUnitWeaponManager>(const char *) const;

// --- Flags ---

void TBaseUnite::ApplyFlagChange(std::uint32_t flag, bool value) {
  if (flag >= TFlagSet::kFlagCount || Flags.Test(flag) == value) {
    return;
  }
  Flags.Set(flag, value);
  if (SignalManager != nullptr) {
    EmitSignal(EPackSignaux_BaseUnite::StatusFlagCleared);
  }
}

void TBaseUnite::SetStatusFlag(std::uint32_t flag) { ApplyFlagChange(flag, true); }

void TBaseUnite::ClearStatusFlag(std::uint32_t flag) { ApplyFlagChange(flag, false); }

void TBaseUnite::MarkTemporarily() {
  SetStatusFlag(UnitFlag::kTemporaryMark);
  if (TWorld *world = TWorld::GetInstance()) {
    TemporaryMarkTick = world->GetTimeDeterministe();
  }
}

void TBaseUnite::on_timer() {
  TWorld *world = TWorld::GetInstance();
  if (world == nullptr || !Flags.Test(UnitFlag::kTemporaryMark)) {
    return;
  }
  if (TemporaryMarkTick + kTemporaryMarkTicks < world->GetTimeDeterministe()) {
    ClearStatusFlag(UnitFlag::kTemporaryMark);
  }
}

// --- Signals ---

void TBaseUnite::EmitSignal(EPackSignaux_BaseUnite signal, TAbstractSaveable *a,
                            TAbstractSaveable *b) {
  EmitUnitSignal(SignalManager, signal, this, a, b);
}

void TBaseUnite::Set_PackSignaux_BaseUnite(TPackSignaux_BaseUnite_Manager_CPP *manager) {
  if (manager == SignalManager) {
    return;
  }
  if (SignalManager != nullptr) {
    // A record of the buffering scope may still name the old manager: it goes after the flush.
    if (TPack_Signaux_Bufferisation *scope = TPack_Signaux_Bufferisation::GetInstance()) {
      scope->DeleteLater(SignalManager);
    } else {
      delete SignalManager;
    }
  }
  SignalManager = manager;
}

void TBaseUnite::ActivateCppSignals() {
  if (CadavreModule != nullptr || SignalManager == nullptr) {
    Set_PackSignaux_BaseUnite(new TPackSignaux_BaseUnite_Manager_CPP());
  }
}

void TBaseUnite::DeactivateCppSignals() {
  if (CadavreModule != nullptr) {
    Set_PackSignaux_BaseUnite(nullptr);
  }
}

void TBaseUnite::On_Signal_9() {
  if (CadavreModule != nullptr) {
    CadavreModule->OnMovementEnded();
  }
}

// --- Presentation state ---

void TBaseUnite::SetHighlighted(bool on) {
  if (on) {
    if (++HighlightCount != 1) {
      return;
    }
  } else {
    if (HighlightCount == 0 || --HighlightCount != 0) {
      return;
    }
  }
  Highlighted = on;
  if (SignalManager != nullptr) {
    EmitSignal(on ? EPackSignaux_BaseUnite::StateOn : EPackSignaux_BaseUnite::StateOff);
  }
  if (PorteurGraphique == nullptr) {
    return;
  }
  if (ApparenceManager != nullptr) {
    ApparenceManager->SetHighlight(on);
  }
  for (IUnitAppearance *manager : OptionalApparenceManagersForHighlight) {
    manager->SetHighlight(on);
  }
  TBaseUniteNeighbours::Get().Presentation(on ? "Feedback.Highlight" : "Feedback.Unhighlight", *this);
}

void TBaseUnite::SetSelected(bool on) {
  Selected = on;
  if (ApparenceManager != nullptr) {
    ApparenceManager->SetSelected(on);
  }
  TBaseUniteNeighbours::Get().Presentation(on ? "Feedback.Select" : "Feedback.Unselect", *this);
  if (on) {
    SetStatusFlag(UnitFlag::kSelected);
  } else {
    ClearStatusFlag(UnitFlag::kSelected);
  }
}

void TBaseUnite::SetDisplayTimers(bool on) {
  if (!on) {
    ReleaseDisplayTimers();
    return;
  }
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  const std::uint32_t colour = services.GetTeamColour(Team, 0);
  if (VisionCircle == nullptr) {
    const float vision = services.GetEffectiveVisionDistance(*this);
    if (vision > services.GetTunable("DistanceMinimumVisionBatimentReco")) {
      VisionCircle = services.CreateCircle("GfxCercleZoneVision", vision, colour);
    }
  }
  if (RangeCircle == nullptr) {
    float indirect = 0.0f;
    float direct = 0.0f;
    services.GetLargestRanges(Descriptor, indirect, direct);
    if ((indirect == direct && indirect != 0.0f) || indirect < direct) {
      RangeCircle = services.CreateCircle("GfxCercleCheminPorteeMaxRaytrace",
                                          indirect < direct ? direct : indirect, colour);
    } else if (indirect > direct) {
      RangeCircle = services.CreateCircle("GfxCercleCheminPorteeMax", indirect, colour);
    }
  }
}

void TBaseUnite::ReleaseDisplayTimers() {
  if (VisionCircle != nullptr) {
    TBaseUniteNeighbours::Get().ReleaseCircle(VisionCircle);
    VisionCircle = nullptr;
  }
  if (RangeCircle != nullptr) {
    TBaseUniteNeighbours::Get().ReleaseCircle(RangeCircle);
    RangeCircle = nullptr;
  }
}

void TBaseUnite::On_Signal_Team_0(TTeam *) {
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  ApplyTeamColour(services.GetTeamColour(Team, 0));
  if (ApparenceManager != nullptr) {
    const std::int32_t variant = GhostManager != nullptr && GhostManager->MarksUnit() ? 1 : 0;
    ApparenceManager->SetTeamColour(services.GetTeamColourIndex(Team),
                                    services.GetTeamColour(Team, variant));
  }
}

// --- Creation ---

void TBaseUnite::InitFlag(const TUniteDescriptor *descriptor) {
  Flags = TBaseUniteNeighbours::Get().GetInitialFlags(descriptor);
}

float TBaseUnite::NormaliseAngle(float angle) {
  float folded = std::fmod(angle, kTwoPi);
  if (folded <= -kPi) {
    folded += kTwoPi;
  } else if (folded > kPi) {
    folded -= kTwoPi;
  }
  return folded;
}

void TBaseUnite::FindCachedModules() {
  StateMachine = FindModuleAs<IUnitStateMachine>("StateMachine");
  WeaponManager = FindModuleAs<IUnitWeaponManager>("WeaponManager");
  CadavreModule = FindModuleAs<IUnitCadavre>("Cadavre");
  GroupeCombat = FindModuleAs<IUnitCombatGroup>("GroupeCombat");
  Scanner = FindModuleAs<IUnitScanner>("Scanner");
}

void TBaseUnite::InitForSave(TTeam *team, const TUniteDescriptor *descriptor,
                             const Vector3 &position, float yaw, float pitch, float roll,
                             const TFlagSet *flags, const TModularUnitDynamicParameters *parameters) {
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  Descriptor = descriptor;
  GhostManager = FindModuleAs<IUnitGhostManager>("GhostManager");
  CadavreModule = FindModuleAs<IUnitCadavre>("Cadavre");
  IsOnGround = services.IsOnGround(descriptor);
  if (parameters != nullptr && parameters->ClearFlags) {
    ClearStatusFlag(UnitFlag::kClearedAtCreation);
    ClearStatusFlag(UnitFlag::kKindSwitch);
  }
  if (IUnitPosition *found = FindModuleAs<IUnitPosition>("Position")) {
    Position = found;
  }
  const Vector3 start = PlaceInsideMap(position, false);
  if (Position != nullptr) {
    Position->SetPosition(start);
    Position->SetAngle(0, NormaliseAngle(yaw));
    Position->SetAngle(1, NormaliseAngle(pitch));
    Position->SetAngle(2, NormaliseAngle(roll));
  }
  Team = team;
  services.AddKillable(*this);
  if (flags != nullptr) {
    Flags = *flags;
  }
  services.Presentation("FxManager.Create", *this);
  OnPositionSet();
  // Buildings under construction take no decision info.
  if (!Flags.Test(UnitFlag::kBuilding) || Flags.Test(UnitFlag::kBuilt)) {
    services.Presentation("InfoForDecision.Create", *this);
  }
  if (IncomingDamage == nullptr) {
    IncomingDamage = new TIncomingDamage();
  }
  services.Presentation("TargetFinder.Create", *this);
  if (auto *handler = FindModuleAs<IUnitMovementHandler>("MouvementHandler")) {
    SetMouvementHandler(handler);
  }
  OnCreationParametersLate(parameters);
  OnMovementCached();
  OnModulesCached();
  WeaponManager = FindModuleAs<IUnitWeaponManager>("WeaponManager");
  if (WeaponManager != nullptr) {
    WeaponManager->SetUnit(this);
  }
  OnWeaponManagerSet(WeaponManager);
  GroupeCombat = FindModuleAs<IUnitCombatGroup>("GroupeCombat");
  if (Flags.Test(UnitFlag::kCurrency) || Flags.Test(UnitFlag::kCurrencyB)) {
    services.Presentation("CurrencyGenerator.Create", *this);
  }
  if (IsKordane() && Flags.Test(UnitFlag::kBuilding)) {
    services.Presentation("CaptureHelper.Create", *this);
  }
  OnWeaponsCached();
  OnCreationEnd();
  OnCreationParameters(parameters);
  Scanner = FindModuleAs<IUnitScanner>("Scanner");
  std::int32_t kind = 0;
  if (services.GetArmour(descriptor, 0, kind)) {
    for (std::int32_t &side : Blindage) {
      side = kind;
    }
  }
  if (!IsKordane()) {
    return;
  }
  for (std::int32_t side = 0; side < 5; ++side) {
    if (services.GetArmour(descriptor, side, kind)) {
      SetBlindage(side, kind);
    }
  }
  if (Position != nullptr) {
    Position->SetModuleCode(GetPositionModuleCode());
  }
  if (services.GetTunable("ArtillerySupportActivated") != 0.0f && !Flags.Test(UnitFlag::kAlwaysRevealed) &&
      (Flags.Test(UnitFlag::kArtilleryB) || Flags.Test(UnitFlag::kArtilleryA)) &&
      !Flags.Test(UnitFlag::kAircraft) && !Flags.Test(UnitFlag::kGhost)) {
    services.Presentation("ArtillerySupport.Register", *this);
  }
}

void TBaseUnite::SetMouvementHandler(IUnitMovementHandler *handler) {
  MouvementHandler = handler;
  IsLandVehicle = handler != nullptr && (handler->GetKind() == IUnitMovementHandler::kLandVehicle ||
                                         handler->GetKind() == IUnitMovementHandler::kHelicopter);
}

void TBaseUnite::SetPositionModule(IUnitPosition *position, bool owned) {
  if (PositionOwned && Position != nullptr && Position != position) {
    Position->LeaveWorld();
    delete Position;
  }
  Position = position;
  PositionOwned = owned && position != nullptr;
}

void TBaseUnite::Init(TBaseUnite *parent, bool fake, const TModularUnitDynamicParameters *) {
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  OrderPosition = GetPosition3D();
  ActivateCppSignals();
  if (services.IsOnGround(Descriptor)) {
    static constexpr std::uint32_t kKeptOffGround[] = {2, 7, 23, 29, 33, 49, 74, 107};
    bool kept = false;
    for (std::uint32_t flag : kKeptOffGround) {
      kept = kept || Flags.Test(flag);
    }
    if (!kept) {
      services.Presentation("MapInfo.NearestGroundPoint", *this);
    }
  }
  ParentUnit = parent;
  if (MouvementHandler != nullptr) {
    MouvementHandler->AttachUnit(this);
    if (SignalManager != nullptr) {
      SignalManager->Connect(EPackSignaux_BaseUnite::Signal9, this);
    }
  }
  OnInitStart();
  if (NeedsWorldRegistration() && !InUnitRegistry) {
    services.RegisterUnit(*this);
    InUnitRegistry = true;
  }
  CreateGraphicInstance();
  if (!Flags.Test(UnitFlag::kNoAppearance)) {
    CreateApparenceManager();
  }
  if (WeaponManager != nullptr) {
    SetStatusFlag(UnitFlag::kHasWeapons);
  } else {
    ClearStatusFlag(UnitFlag::kHasWeapons);
  }
  LinkInit(false);
  if (Team != nullptr && !TeamListenerConnected) {
    if (TPackSignaux_Team_Manager *pack = Team->Get_PackSignaux_Team()) {
      pack->Connect(EPackSignaux_Team::Signal0, this);
      TeamListenerConnected = true;
    }
  }
  services.Presentation("TeamColourItem.Refresh", *this);
  if (fake) {
    SetAsFake();
  }
  if (Flags.Test(UnitFlag::kCurrency) || Flags.Test(UnitFlag::kCurrencyB)) {
    services.Presentation("CurrencyGenerator.Bind", *this);
  }
  if (Flags.Test(UnitFlag::kBuilding) && !Flags.Test(UnitFlag::kBuilt)) {
    services.Presentation("ConstructionPart.Start", *this);
  }
  if (IsKordane()) {
    const bool composed = Flags.Test(UnitFlag::kBuilding) || Flags.Test(UnitFlag::kComposedName) ||
                          Flags.Test(UnitFlag::kGhost);
    Name = composed ? services.GetComposedName(Descriptor) : services.DrawUnitName(Descriptor);
  }
  if (Position != nullptr && ApparenceManager != nullptr) {
    ApparenceManager->SetAltitudeMode(Position->GetAltitudeMode());
  }
}

void TBaseUnite::LinkInit(bool loaded) {
  CreateMovementFx();
  if (WeaponManager != nullptr) {
    WeaponManager->SetUnit(this);
  }
  OnWeaponManagerInit(WeaponManager, loaded);
  OnInitEnd();
}

void TBaseUnite::CreateMovementFx() {
  if (CadavreModule != nullptr && MouvementHandler != nullptr && MovementFx == nullptr) {
    MovementFx.reset(
        TBaseUniteNeighbours::Get().CreatePresentationPart("MovementFx", nullptr, *this));
  }
}

void TBaseUnite::SetGameplayListener(std::unique_ptr<TMorphManager> manager) {
  if (GameplayListener != nullptr && SignalManager != nullptr) {
    for (EPackSignaux_BaseUnite signal : {EPackSignaux_BaseUnite::Signal15,
                                          EPackSignaux_BaseUnite::Signal11,
                                          EPackSignaux_BaseUnite::Signal12}) {
      SignalManager->Disconnect(signal, GameplayListener.get());
    }
  }
  GameplayListener = std::move(manager);
  if (GameplayListener != nullptr && MorphUnit == nullptr) {
    MorphUnit = std::make_unique<TBaseUniteMorphUnit>(*this);
  }
}

void TBaseUnite::ConnectGameplayListener() {
  if (GameplayListener == nullptr) {
    return;
  }
  GameplayListener->BindToUnit(MorphUnit.get());
  if (SignalManager != nullptr) {
    for (EPackSignaux_BaseUnite signal : {EPackSignaux_BaseUnite::Signal15,
                                          EPackSignaux_BaseUnite::Signal11,
                                          EPackSignaux_BaseUnite::Signal12}) {
      if (!SignalManager->IsConnected(signal, GameplayListener.get())) {
        SignalManager->Connect(signal, GameplayListener.get());
      }
    }
  }
}

void TBaseUnite::PostInit(const TModularUnitDynamicParameters *) {
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  if (IsKordane()) {
    services.Presentation("Terrain.Refresh", *this);
  }
  if (ExtraSyncItem == nullptr) {
    ExtraSyncItem.reset(CreateExtraSyncItem());
  }
  if (Flags.Test(UnitFlag::kCurrency)) {
    InfluenceValue = 10;
  } else if (!Flags.Test(UnitFlag::kArtilleryB)) {
    // Experience levels come later: every unit is at level 0 for now.
    InfluenceValue = services.GetPriceForLevel(Descriptor, 0);
  }
  services.Presentation("SubModels.Create", *this);
  services.Presentation("FxPlacement.Refresh", *this);
}

void TBaseUnite::CreateStateMachine(const TModularUnitDynamicParameters *) {
  StateMachine = FindModuleAs<IUnitStateMachine>("StateMachine");
}

void TBaseUnite::SetInitDone() {
  if (InitDoneFlag) {
    return;
  }
  if (VisibilityManager != nullptr) {
    VisibilityManager->OnUnitReady();
  }
  InitDoneFlag = true;
  if (ApparenceManager != nullptr) {
    ApparenceManager->Refresh();
  }
}

void TBaseUnite::qelloaded() {
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  GhostManager = FindModuleAs<IUnitGhostManager>("GhostManager");
  CreateGraphicInstance();
  TModularUnitInstance::qelloaded();
  FindCachedModules();
  if (auto *handler = FindModuleAs<IUnitMovementHandler>("MouvementHandler")) {
    SetMouvementHandler(handler);
  }
  ActivateCppSignals();
  if (MouvementHandler != nullptr) {
    MouvementHandler->AttachUnit(this);
    if (SignalManager != nullptr) {
      SignalManager->Connect(EPackSignaux_BaseUnite::Signal9, this);
    }
  }
  OnInitStart();
  if (NeedsWorldRegistration() && !InUnitRegistry) {
    services.RegisterUnit(*this);
    InUnitRegistry = true;
  }
  if (ApparenceManager == nullptr && !Flags.Test(UnitFlag::kNoAppearance)) {
    CreateApparenceManager();
  }
  LinkInit(true);
  if (Team != nullptr && !TeamListenerConnected) {
    if (TPackSignaux_Team_Manager *pack = Team->Get_PackSignaux_Team()) {
      pack->Connect(EPackSignaux_Team::Signal0, this);
      TeamListenerConnected = true;
    }
  }
  // One more value pair per team, as the influence map expects after a load.
  const std::uint32_t teams = services.GetTeamCount();
  TeamInfluence.Resize(TeamInfluence.size() + teams);
  if (ExtraSyncItem == nullptr) {
    ExtraSyncItem.reset(CreateExtraSyncItem());
  }
  if (Flags.Test(UnitFlag::kDecoy)) {
    SetAsFake();
  }
  if (!InitDoneFlag) {
    SetInitDone();
  }
  if (ApparenceManager != nullptr) {
    if (IsInWorld() && Position != nullptr) {
      ApparenceManager->SetAltitudeMode(Position->GetAltitudeMode());
    }
    ApparenceManager->SetShown(IsInWorld());
    ApparenceManager->Refresh();
  }
}

void TBaseUnite::after_qelloaded() {
  if (Flags.Test(UnitFlag::kPinned)) {
    TBaseUniteNeighbours::Get().Presentation("Appearance.Pinned", *this);
  }
  if (CadavreModule != nullptr) {
    TBaseUniteNeighbours::Get().Presentation("Appearance.Corpse", *this);
  }
}

void TBaseUnite::VirtualAddToWorld() {
  if (MouvementHandler != nullptr && Position != nullptr) {
    const float seconds = TWorld::GetInstance() != nullptr ? TWorld::GetInstance()->Current_Time()
                                                           : 0.0f;
    MouvementHandler->EnterWorld(Position->GetPosition(), Position->GetDirection(),
                                 Position->GetVelocity(), seconds);
  }
  if (ApparenceManager != nullptr) {
    ApparenceManager->SetShown(true);
    ApparenceManager->Refresh();
  }
  if (TWorld *world = TWorld::GetInstance(); world != nullptr && world->GetGeoDB() != nullptr) {
    world->GetGeoDB()->Add(this);
  }
  // A unit in the world finds its targets and its states hear each pass; a dead unit never
  // joins again.
  if (TTargetFinderProcessing *finding = WorldTargetFinding(); finding != nullptr && IsAlive()) {
    finding->AddUnit(this);
  }
}

void TBaseUnite::VirtualRemoveFromWorld() {
  if (ApparenceManager != nullptr) {
    ApparenceManager->SetShown(false);
    ApparenceManager->Refresh();
  }
  if (TWorld *world = TWorld::GetInstance(); world != nullptr && world->GetGeoDB() != nullptr) {
    world->GetGeoDB()->RemoveAndUnwatch(this);
  }
  if (TTargetFinderProcessing *finding = WorldTargetFinding()) {
    finding->RemoveUnit(this);
  }
}

// --- Team ---

void TBaseUnite::SetTeam(TTeam *team) {
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  if (team != nullptr && services.GetTeamIndex(team) == -1) {
    // The message keeps the wording the designers know; the class name is not kept in release.
    TMessageBoxDescription box;
    box.SourceLine = __LINE__;
    box.Icon = MBI_Error;
    box.Caption = "Erreur";
    static const char *const kClassName = "NoClassNameInRelease";
    const TStringStreamableImpl<const char *> name(kClassName);
    const TStringStreamable *parameters[] = {&name};
    ShowMessageBox(box, u"Une unit\u00e9 est cr\u00e9\u00e9e dans le camp -1 : %1", parameters, 1);
  }
  if (team == Team) {
    return;
  }
  services.Presentation("Mission.TeamChange", *this);
  TTeam *old = Team;
  if (old != nullptr) {
    old->RemoveUnit(this);
    if (TPackSignaux_Team_Manager *pack = old->Get_PackSignaux_Team()) {
      pack->Disconnect(EPackSignaux_Team::Signal0, this);
    }
    TeamListenerConnected = false;
  }
  Team = team;
  if (team != nullptr) {
    team->AddUnit(this);
    if (TPackSignaux_Team_Manager *pack = team->Get_PackSignaux_Team()) {
      pack->Connect(EPackSignaux_Team::Signal0, this);
      TeamListenerConnected = true;
    }
    On_Signal_Team_0(team);
  }
  if (old != nullptr && team != nullptr) {
    if (GroupeCombat != nullptr) {
      GroupeCombat->OnTeamChanged();
    }
    if (VisibilityManager != nullptr) {
      VisibilityManager->OnTeamChanged();
    }
    EmitSignal(EPackSignaux_BaseUnite::TeamChanged, old, team);
  }
  services.NotifyTeamChanged(*this);
}

void TBaseUnite::OnCreationMessage() {
  if (Team != nullptr) {
    Team->AddUnit(this);
  }
}

void TBaseUnite::OnUnitMessage(bool killMessage) {
  if (killMessage && Team != nullptr) {
    Team->RemoveUnit(this);
  }
}

// --- Death ---

void TBaseUnite::RequestKillLogic() {
  if (GetId().IsValid()) {
    if (auto *dispatcher = TMaskorrMessageDispatcher::GetInstance()) {
      TIAKillLogicMessage kill;
      kill.Unit = GetId();
      kill.UnitObject = this;
      dispatcher->Post(kill, false);
      return;
    }
  }
  if (TPack_Signaux_Bufferisation *scope = TPack_Signaux_Bufferisation::GetInstance()) {
    scope->QueueFunctionalKill(this);
  } else {
    KillLogic();
  }
}

void TBaseUnite::RequestKillGameplay(std::int32_t reason) {
  if (GetId().IsValid()) {
    if (auto *dispatcher = TMaskorrMessageDispatcher::GetInstance()) {
      TIAKillGameplayMessage kill;
      kill.Unit = GetId();
      kill.UnitObject = this;
      kill.Reason = reason;
      dispatcher->Post(kill, false);
      return;
    }
  }
  if (TPack_Signaux_Bufferisation *scope = TPack_Signaux_Bufferisation::GetInstance()) {
    scope->QueueKill(this, reason);
  } else {
    DoGameplayKill(reason);
  }
}

void TBaseUnite::KillLogic() {
  if (IsAlive()) {
    Kill();
  }
}

void TBaseUnite::DoGameplayKill(std::int32_t reason) {
  KillRequested = true;
  VirtualKillUnit(reason);
}

void TBaseUnite::QelFonctionalKill() {
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  StateMachine = nullptr;
  if (SignalManager != nullptr && GameplayListener != nullptr) {
    for (EPackSignaux_BaseUnite signal : {EPackSignaux_BaseUnite::Signal15,
                                          EPackSignaux_BaseUnite::Signal11,
                                          EPackSignaux_BaseUnite::Signal12}) {
      SignalManager->Disconnect(signal, GameplayListener.get());
    }
  }
  on_before_kill();
  GroupeCombat = nullptr;
  if (SignalManager != nullptr) {
    EmitSignal(EPackSignaux_BaseUnite::Signal0);
    GestionOrientation = false;
  }
  if (RegistryId != -1) {
    services.UnregisterBuilding(RegistryId);
    RegistryId = -1;
  }
  // The kill already took the unit out of the world's unit registry.
  InUnitRegistry = false;
  GameplayPart.reset();
  if (MouvementHandler != nullptr) {
    if (SignalManager != nullptr) {
      SignalManager->Disconnect(EPackSignaux_BaseUnite::Signal9, this);
    }
    MouvementHandler = nullptr;
  }
  on_after_kill();
  SetPorteurGraphique(nullptr);
  MovementFx.reset();
  delete IncomingDamage;
  IncomingDamage = nullptr;
  services.Presentation("FxManager.Delete", *this);
  services.Presentation("FxPlacement.Unregister", *this);
  if (IsKordane()) {
    DamageManager = nullptr;
  }
  WeaponManager = nullptr;
  MarkKilled();
  services.Presentation("World.UnregisterUnitId", *this);
}

void TBaseUnite::on_before_kill() {
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  services.Presentation("SubModels.Delete", *this);
  ComportementAutoTimer.reset();
  services.Presentation("CurrencyGenerator.Stop", *this);
  if (Team != nullptr && TeamListenerConnected) {
    if (TPackSignaux_Team_Manager *pack = Team->Get_PackSignaux_Team()) {
      pack->Disconnect(EPackSignaux_Team::Signal0, this);
    }
    TeamListenerConnected = false;
  }
  ReleaseApparenceManager();
  if (WeaponManager != nullptr) {
    WeaponManager->ReleaseLinks();
  }
  services.Presentation("FxPlacement.ClearUnit", *this);
  services.Presentation("InfoForDecision.Detach", *this);
  ReleaseDisplayTimers();
  if (IsKordane() && services.GetTunable("ArtillerySupportActivated") != 0.0f &&
      !Flags.Test(UnitFlag::kAlwaysRevealed) &&
      (Flags.Test(UnitFlag::kArtilleryA) || Flags.Test(UnitFlag::kArtilleryB)) &&
      !Flags.Test(UnitFlag::kAircraft) && !Flags.Test(UnitFlag::kGhost)) {
    services.Presentation("ArtillerySupport.Unregister", *this);
  }
}

void TBaseUnite::on_after_kill() {
  TBaseUniteNeighbours::Get().Presentation("CurrencyGenerator.Stop", *this);
  if (VisibilityManager != nullptr) {
    VisibilityManager->Detach();
  }
  DeactivateCppSignals();
}

void TBaseUnite::SetAsFake() {
  SetStatusFlag(UnitFlag::kDecoy);
  if (Scanner != nullptr) {
    Scanner->SwitchOff();
  }
  TTeam *local = TBaseUniteNeighbours::Get().GetLocalTeam();
  if (!TBaseUniteNeighbours::Get().AreEnemies(Team, local) && ApparenceManager != nullptr) {
    ApparenceManager->ShowFakeMarker();
  }
  ClearStatusFlag(UnitFlag::kFakeCleared);
}

TBaseUnite *TBaseUnite::CreateCorpse(const TModularUnitDynamicParameters *parameters) {
  const TFlagSet d = TBaseUniteNeighbours::Get().GetInitialFlags(Descriptor);
  const bool qualifies = d.Test(UnitFlag::kAircraft) || d.Test(UnitFlag::kCorpseKind) ||
                         d.Test(UnitFlag::kArtilleryB) || d.Test(UnitFlag::kCorpseA) || d.Test(UnitFlag::kCorpseB);
  const bool building = d.Test(UnitFlag::kBuilding) || d.Test(UnitFlag::kBuilt);
  if (!(qualifies && !building) && CorpseCreated) {
    return nullptr;
  }
  CorpseCreated = true;
  TFlagSet corpseFlags;
  if (d.Test(UnitFlag::kKindSwitch)) {
    corpseFlags.Set(UnitFlag::kKindSwitch);
  } else if (d.Test(UnitFlag::kAircraft)) {
    corpseFlags.Set(UnitFlag::kAircraft);
    corpseFlags.Set(UnitFlag::kStop);
  } else if (d.Test(UnitFlag::kCorpseKind)) {
  } else if (d.Test(UnitFlag::kArtilleryB)) {
    if (!d.Test(UnitFlag::kDecoy)) {
      return nullptr;
    }
  } else if (d.Test(UnitFlag::kBuilding) && !d.Test(UnitFlag::kBuilt)) {
  } else if (d.Test(UnitFlag::kBuilt) || d.Test(UnitFlag::kCorpseA) || d.Test(UnitFlag::kCorpseB)) {
    return nullptr;
  }
  auto *corpse = new TBaseUnite(std::uint32_t{1});
  corpse->Flags = d;
  const float yaw = Position != nullptr ? Position->GetAngle(0) : 0.0f;
  const float pitch = Position != nullptr ? Position->GetAngle(1) : 0.0f;
  const float roll = Position != nullptr ? Position->GetAngle(2) : 0.0f;
  corpse->InitForSave(Team, Descriptor, GetPosition3D(), yaw, pitch, roll, &corpseFlags,
                      parameters);
  corpse->Init(nullptr, false, parameters);
  corpse->PostInit(parameters);
  return corpse;
}

TBaseUnite *TBaseUnite::SpawnSuccessor(std::int32_t reason) {
  if (GetGameType() == kGameTypeSettlement || !IsMortWithCadavre(reason)) {
    return nullptr;
  }
  return TBaseUniteNeighbours::Get().CreateSuccessor(*this, reason);
}

// --- Position ---

Vector3 TBaseUnite::GetPosition3D() const {
  return Position != nullptr ? Position->GetPosition() : Vector3{};
}

float TBaseUnite::GetYaw() const { return Position != nullptr ? Position->GetAngle(0) : 0.0f; }

} // namespace Qelvane::IA
