// The base of every unit of a battle: playable units, their ghosts, group barycentres, slabs,
// fake targets and the units the game scripts derive. A base unit is a modular unit whose
// behaviour lives in its modules; the base adds what every unit shares: a cache of the modules
// reached most often (found by name once, then plain pointers, each possibly null), its side,
// its kind, its 128-bit status flags, its signal pack, the creation sequence (InitFlag,
// InitForSave, Init, PostInit, CreateStateMachine, SetInitDone), the order entry, team change,
// the deferred and immediate kills, its save, the combat and perception answers other
// subsystems ask of it, and what it decides of its depiction (graphic instance, appearance
// manager, colours). The creation sequence calls a table of hooks that derived units (the
// playable unit above all) answer to make their helpers. Modules and services of later
// subsystems, and the depiction's ends, are reached through BaseUniteServices.h. Simulation
// thread only, except SendStateMachineEvent.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/KillablePtr.h"
#include "core/runtime/QelString.h"
#include "ia/data/FlagSet.h"
#include "ia/data/PackSignauxBaseUnite.h"
#include "ia/data/PackSignauxTeam.h"
#include "ia/data/ProductionSignalObjects.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/unit/BaseUniteList.h"
#include "ia/unit/BaseUniteServices.h"
#include "ia/unit/OrderType.h"
#include "ia/world/TaskIA.h"

#include <cfloat>
#include <cstdint>
#include <memory>
#include <utility>

namespace Qelvane::IA {

class TUniteDescriptor;
class TTeam;
class IUnitMission;
template <class TUnit> class TGroupOrderManager;
class TMovementEventList;
class TModularUnitDynamicParameters;
class TGroup;
class TMorphManager;
class TUnitCreationParameters;
class IMorphUnit;

// The death causes of gameplay kills.
enum class CauseMort : std::int32_t {
  NonSpecifiee = 0,
  Stress_Leger = 1,
  Stress_Moyen = 2,
  Stress_Lourd = 3,
  Stress_ExtraLourd = 4,
  Stress_UltraLourd = 5,
  EliminationCamp = 6,
  Penetration = 7,
  CaptureFake = 8,
  Capture = 9,
  FlyingUnitOutOfFuel = 10,
  Incendie = 11,
};
// True for the causes that leave a successor: 1 to 6, 8, 10 and 11.
bool IsMortWithCadavre(std::int32_t cause);

// Base of the parameter records that travel with a state-machine event.
class TStateMachineEventParameters {
public:
  virtual ~TStateMachineEventParameters() = default;
  // A copy of the record (deferred events own one).
  virtual TStateMachineEventParameters *Clone() const { return new TStateMachineEventParameters(*this); }
};
// The parameters of the order-changed event (kind 3).
class TStateMachineEventParameters_OrderChanged : public TStateMachineEventParameters {
public:
  explicit TStateMachineEventParameters_OrderChanged(std::int32_t orderType) : OrderType(orderType) {}
  TStateMachineEventParameters *Clone() const override {
    return new TStateMachineEventParameters_OrderChanged(*this);
  }
  std::int32_t OrderType;
};

// Damage announced against a unit by shooters whose shots have not landed yet.
// Pairs are kept in arrival order, so that saves are the same on every machine.
struct TIncomingDamage {
  float Total = 0.0f;
  evector<std::pair<std::int32_t, float>> Shooters;
  // Replaces the value of a key already there, else appends the pair.
  void Set(std::int32_t key, float damage) {
    for (auto &entry : Shooters) {
      if (entry.first == key) {
        entry.second = damage;
        return;
      }
    }
    Shooters.push_back({key, damage});
  }
};

class TBaseUnite : public TModularUnitInstance,
                   public TPackSignaux_BaseUnite_Listener,
                   public TPackSignaux_Team_Listener,
                   public TUnitAcknowSoundReference {
public:
  // Ticks flag 94 stays set.
  static constexpr std::int32_t kTemporaryMarkTicks = 15;
  // Event kind of an order change.
  static constexpr std::int32_t kEventOrderChanged = 3;
  // Number of team slots in per-team arrays.
  static constexpr std::int32_t kMaxTeams = 32;
  // Two pi as the angles are folded, and pi, in single precision.
  static constexpr float kTwoPi = 6.2831855f;
  static constexpr float kPi = 3.1415927f;

  // A unit entered in the networkable database at once when asked.
  explicit TBaseUnite(bool registerNow);
  // A unit under a known saveable identifier (0: the next free one).
  explicit TBaseUnite(std::uint32_t saveableId);
  // A unit of the kind under its handle, entered in the networkable database.
  TBaseUnite(TModularUnitId id, const TUniteDescriptor *descriptor);
  ~TBaseUnite() override;

  const char *GetDebugName() const override { return "TBaseUnite"; }

  // --- Kind, side, name ---
  const TUniteDescriptor *GetUniteDescriptor() const { return Descriptor; }
  // Only stores the pointer.
  void SetUniteDescriptor(const TUniteDescriptor *descriptor) { Descriptor = descriptor; }
  TTeam *GetTeam() const { return Team; }
  const TQelString<char16_t> &GetName() const { return Name; }
  void SetName(const TQelString<char16_t> &name) { Name = name; }
  std::int32_t GetGroupNumber() const { return GroupNumber; }
  void SetGroupNumber(std::int32_t number) { GroupNumber = number; }
  // The group the unit moves with (not owned); null when none. Only the group writes it.
  TGroup *GetGroup() const { return Group; }
  void SetGroup(TGroup *group) { Group = group; }
  // Set, with how far ahead of its slot the unit wants to be, when the unit asks its group for a
  // new path; the group path clears it when it hands one over.
  bool GetGroupFollowFlag() const { return GroupFollowFlag; }
  void SetGroupFollowFlag(bool on) { GroupFollowFlag = on; }
  float GetGroupFollowAdvance() const { return GroupFollowAdvance; }
  void SetGroupFollowAdvance(float advance) { GroupFollowAdvance = advance; }

  // --- Status flags (signal 6 when a flag really changes) ---
  void SetStatusFlag(std::uint32_t flag);
  void ClearStatusFlag(std::uint32_t flag);
  bool HasStatusFlag(std::uint32_t flag) const { return Flags.Test(flag); }
  const TFlagSet &GetFlags() const { return Flags; }
  // Overwrites the four words; emits nothing.
  void SetFlags(const TFlagSet &flags) { Flags = flags; }
  // Sets flag 94 and remembers the tick.
  void MarkTemporarily();
  // The timer hook ("on_timer"): clears flag 94 once more than 15 ticks have passed.
  void on_timer();

  // --- Signals ---
  TPackSignaux_BaseUnite_Manager_CPP *Get_PackSignaux_BaseUnite() const { return SignalManager; }
  // Installs the manager (owned); the old one is deleted through the buffering scope when open.
  void Set_PackSignaux_BaseUnite(TPackSignaux_BaseUnite_Manager_CPP *manager);
  // Emits a unit signal with the unit as first argument (nothing without manager).
  void EmitSignal(EPackSignaux_BaseUnite signal, TAbstractSaveable *a = nullptr,
                  TAbstractSaveable *b = nullptr);
  virtual void ActivateCppSignals();
  virtual void DeactivateCppSignals();
  // The code the position module takes at creation; 0 for a base unit.
  virtual std::int32_t GetPositionModuleCode() const { return 0; }
  // Creation hooks with the creation context: after the movement handler is cached (late), and
  // after the weapons and the capture helper; nothing for a base unit.
  virtual void OnCreationParametersLate(const TModularUnitDynamicParameters *parameters) {
    (void)parameters;
  }
  virtual void OnCreationParameters(const TModularUnitDynamicParameters *parameters) {
    (void)parameters;
  }
  // --- Creation hooks (nothing for a base unit unless said), in the order the creation sequence
  // calls them: InitForSave calls OnPositionSet, OnMovementCached, OnModulesCached,
  // OnWeaponManagerSet, OnWeaponsCached and OnCreationEnd; Init and qelloaded call OnInitStart
  // (then the world registration when NeedsWorldRegistration), CreateMovementFx,
  // OnWeaponManagerInit and OnInitEnd; PostInit and qelloaded CreateExtraSyncItem. ---
  // The helpers of the unit's position were made.
  virtual void OnPositionSet() {}
  // The movement handler (and the modules read with it) were cached.
  virtual void OnMovementCached() {}
  // The module cache is filled.
  virtual void OnModulesCached() {}
  // The weapon manager was cached (null: the unit has none).
  virtual void OnWeaponManagerSet(IUnitWeaponManager *manager) { (void)manager; }
  // The weapon manager and the capture helper were made.
  virtual void OnWeaponsCached() {}
  // The creation steps of InitForSave are done.
  virtual void OnCreationEnd() {}
  // Init begins its links (also after a load).
  virtual void OnInitStart() {}
  // Whether Init registers the unit with the world's unit registry; false for a base unit.
  virtual bool NeedsWorldRegistration() const { return false; }
  // Makes the movement effects for a unit with a corpse module and a movement handler.
  virtual void CreateMovementFx();
  // The weapon manager was bound (loaded: after a load rather than at Init).
  virtual void OnWeaponManagerInit(IUnitWeaponManager *manager, bool loaded) {
    (void)manager;
    (void)loaded;
  }
  // Init's links are made (also after a load).
  virtual void OnInitEnd() {}
  // A synchronisation part for the unit's depiction, owned by the caller; null for a base unit.
  virtual IUnitPresentationPart *CreateExtraSyncItem() { return nullptr; }
  // Drops the synchronisation part.
  void ReleaseExtraSyncItem() { ExtraSyncItem.reset(); }
  IUnitPresentationPart *GetExtraSyncItem() const { return ExtraSyncItem.get(); }
  IUnitPresentationPart *GetMovementFx() const { return MovementFx.get(); }
  // The morph manager of a unit that changes form; null for others.
  TMorphManager *GetMorphManager() const { return GameplayListener.get(); }
  IUnitIdleManager *GetIdleManager() const { return GameplayPart.get(); }
  IUnitPresentationPart *GetTeamColourItem() const { return TeamColourItem.get(); }
  IUnitPresentationPart *GetOrderBuffer() const { return OrderBuffer.get(); }
  // The world building registry's slot of the unit; -1 when it holds none.
  std::int32_t GetRegistryId() const { return RegistryId; }
  // Scores the unit's death by the kill cause ("gestion_score_ifn"); nothing for a base unit.
  virtual void gestion_score_ifn(std::int32_t cause) { (void)cause; }
  // The gameplay unit's pack (null for base units).
  TPackSignaux_GameplayUnite_Manager *GetGameplaySignalManager() const { return GameplaySignals; }
  void SetGameplaySignalManager(TPackSignaux_GameplayUnite_Manager *manager) {
    GameplaySignals = manager;
  }

  // --- Presentation state ---
  virtual void SetHighlighted(bool on);
  bool IsHighlighted() const { return Highlighted; }
  virtual void SetSelected(bool on);
  bool IsSelected() const { return Selected; }
  // Shows (or releases) the vision and weapon-range circles.
  void SetDisplayTimers(bool on);
  IUnitCircle *GetVisionCircle() const { return VisionCircle; }
  IUnitCircle *GetRangeCircle() const { return RangeCircle; }
  // The carrier descriptor of the unit constants the unit's graphic instance is made from; null
  // for a unit without graphic instance (flag 39).
  const char *ChooseGraphicDescriptor() const;
  // The kind of appearance manager the unit asks the world's pool for.
  std::int32_t GetAppearanceKind() const;
  // Team colour change ("on_color_changed"): the carrier takes the side's colour, the
  // appearance manager the colour of the unit's variant.
  void On_Signal_Team_0(TTeam *team) override;

  // --- Graphic instance and appearance ---
  // Makes the unit's graphic instance: the corpse module's, the position module's, or one of the
  // chosen carrier descriptor with the unit's context, coloured; none for flag 39.
  void CreateGraphicInstance();
  // Cancels the synchronisation part; a new carrier replaces the old one (released only when the
  // unit owns its position module) and goes to the position module.
  void SetPorteurGraphique(IUnitGraphicCarrier *carrier);
  // Takes the other unit's carrier and position ownership; the other's position leaves the world.
  void TakePorteurGraphique(TBaseUnite &other);
  IUnitGraphicCarrier *GetPorteurGraphique() const { return PorteurGraphique; }
  // "controleur": the appearance manager's instance when there is a manager, else the carrier.
  IUnitGraphicCarrier *GetControleur() const;
  // Where effects play: the carrier's "Fx_porteur"/"Modele_Fx" for a building under
  // construction, else the appearance manager's instance; null for none.
  IUnitGraphicCarrier *GetFxInstance() const;
  void PlayFx(const char *name, std::int32_t mode);
  void StopFx(std::int32_t a, std::int32_t b);
  // Takes a manager of the unit's appearance kind from the world's pool and sets it up (the
  // colour variant of tag 23 when parameters are given, else the ghost manager's mark).
  void CreateApparenceManager(const TUnitCreationParameters *parameters = nullptr);
  // Takes the other unit's manager (its effects stopped, this unit's own given back).
  void TakeApparenceManager(TBaseUnite &other);
  IUnitAppearance *GetApparenceManager() const { return ApparenceManager; }
  // The carrier's "CouleurCamp" and "AlphaDissimulation" (0).
  void ApplyTeamColour(std::uint32_t colour);
  void SetHighLightForDalleDepot(bool on);
  void SetVisibleForGhost(bool on);
  void AddOptionalApparenceManagerForHighlight(IUnitAppearance *manager) {
    OptionalApparenceManagersForHighlight.push_back(manager);
  }
  void ClearOptionalApparenceManagerForHighlight() {
    OptionalApparenceManagersForHighlight.Clear();
  }
  // Releases the appearance manager's graphics and rebuilds them (fake marker, effects, weapons,
  // sub-models, combat group, stress feedback, altitude mode).
  void KillAllGfxAndUpdateApparenceManager();
  // The stress module's rout: the appearance's routed look, the combat group told, white smoke
  // for an aircraft that routs; answers whether the look changed.
  bool ShowRoutPresentation(bool routed);
  // A turret fires: its continuous effects, the feedback text when its target is seen and its
  // weapon asks, the side's alert service.
  void OnTurretFiring(const IUnitTurret &turret, bool showFeedback);
  // A shot: to the effect manager (flag-42 units only when fully visible to the local player),
  // the feedback text when asked, the sub-models, the damage module's fire timer, the combat
  // group.
  void OnShot(bool showFeedback);
  // The unit has a ghost manager (module "GhostManager"); null for none.
  IUnitGhostManager *GetGhostManager() const { return GhostManager; }

  // --- Creation (see the header comment for the order) ---
  void InitFlag(const TUniteDescriptor *descriptor);
  void InitForSave(TTeam *team, const TUniteDescriptor *descriptor, const Vector3 &position,
                   float yaw, float pitch = 0.0f, float roll = 0.0f,
                   const TFlagSet *flags = nullptr,
                   const TModularUnitDynamicParameters *parameters = nullptr);
  void Init(TBaseUnite *parent = nullptr, bool fake = false,
            const TModularUnitDynamicParameters *parameters = nullptr);
  void PostInit(const TModularUnitDynamicParameters *parameters = nullptr);
  void CreateStateMachine(const TModularUnitDynamicParameters *parameters = nullptr);
  void SetInitDone();
  bool InitDone() const { return InitDoneFlag; }
  void qelloaded() override;
  void after_qelloaded() override;
  void VirtualAddToWorld() override;
  void VirtualRemoveFromWorld() override;
  // Brings an angle into (-pi, pi].
  static float NormaliseAngle(float angle);

  // --- Team ---
  virtual void SetTeam(TTeam *team);

  // --- Death ---
  void RequestKillLogic();
  void RequestKillGameplay(std::int32_t reason);
  void KillLogic();
  void DoGameplayKill(std::int32_t reason);
  bool IsKillRequested() const { return KillRequested; }
  void QelFonctionalKill() override;
  virtual void on_before_kill();
  virtual void on_after_kill();
  virtual void VirtualKillUnit(std::int32_t reason) { (void)reason; }
  void SetAsFake();
  // A corpse unit of this unit's kind, or null (see the rules in the source).
  TBaseUnite *CreateCorpse(const TModularUnitDynamicParameters *parameters);
  bool IsCorpseCreated() const { return CorpseCreated; }
  // The successor of a dying unit; null when the cause or game type leaves none.
  TBaseUnite *SpawnSuccessor(std::int32_t reason);
  // The end-of-tick message hooks: the side adds the unit on its creation message and removes it
  // on a kill message.
  void OnCreationMessage();
  void OnUnitMessage(bool killMessage);

  // --- Orders ---
  void SetCurrentOrder(std::int32_t orderType, const Vector3 &position, TBaseUnite *target,
                       const TOrderParams &params, std::int32_t mode = TUnitOrder::kDefaultMode);
  void GiveOrder(std::int32_t orderType, const Vector3 &position, TModularUnitId targetId,
                 const TOrderParams &params, std::int32_t mode);
  const TUnitOrder *GetCurrentOrder() const;
  // The group order manager the unit currently follows (not owned; null for none).
  TGroupOrderManager<TBaseUnite> *GetGroupOrderManager() const { return GroupOrderManager; }
  void SetGroupOrderManager(TGroupOrderManager<TBaseUnite> *manager) { GroupOrderManager = manager; }
  // The mission that holds the unit (not owned; null for none); set by missions only.
  IUnitMission *GetMission() const { return Mission; }
  void SetMission(IUnitMission *mission) { Mission = mission; }
  std::int32_t GetCurrentOrderType() const { return CurrentOrderType; }
  const Vector3 &GetOrderPosition() const { return OrderPosition; }
  bool IsCapturing(const TBaseUnite *object) const;
  // Delivers the event to the state machine; from another thread it is carried to the
  // simulation thread's next tick with its own copy of the parameters (dropped when the unit has
  // died by then, or when no queue to the simulation thread exists).
  void SendStateMachineEvent(std::int32_t kind, const TStateMachineEventParameters *parameters);
  void PostOrderChanged();
  void ProcessMovementEvents(const TMovementEventList &events);
  bool IsMoving() const;

  // --- Life and combat ---
  float GetMaxLife() const;
  float GetBaseLife() const;
  std::int32_t GetDestructionLevel() const;
  float GetCurrentDamage() const;
  // The hit's effects ("physic_impact_effect"): the unseen-shooter signal, the impact effect,
  // the alerts, the sub-models and the combat group, the hit effect.
  void OnHit(const TUnitHit &hit, float amount, std::int32_t kind);
  // A hit that may destroy the unit: false while it has life left (decoys die on any non-zero
  // hit); else the hit's effects, the losses and kills told, the gameplay kill requested: true.
  bool DestroyByHit(const TUnitHit &hit, TTeam *attackerTeam, float amount, std::int32_t kind);
  // Whether the weapons of the unit's kind can attack the unit; false without a kind.
  bool CanAttack(const TBaseUnite &unit) const;
  // Turns the unit towards its best turret target or the nearest threat, while orientation
  // management is on and its movement handler is active.
  void UpdateOrientation();
  void CreditDamage(float amount, TBaseUnite *attacker);
  float GetDamageForCamp(const TTeam *team) const;
  void SetDamageForCamp(const TTeam *team, float value);
  void SetSortilegeOn(std::int32_t kind, float value);
  void SetSortilegeOff(std::int32_t kind, float value1 = 0.0f, float value2 = 0.0f);
  float GetSortilegeFactorA() const { return SortilegeFactorA; }
  float GetSortilegeFactorB() const { return SortilegeFactorB; }
  float GetSortilegeFactorC() const { return SortilegeFactorC; }
  void SetBlindage(std::int32_t side, std::int32_t kind);
  std::int32_t GetBlindage(std::int32_t side) const;
  std::int32_t GetInfluenceValue() const { return InfluenceValue; }
  TIncomingDamage *GetIncomingDamage() const { return IncomingDamage; }

  // --- Perception ---
  std::int32_t GetVisibilityLevel(const TTeam *team) const;
  bool IsVisibleForReflexe(const TTeam *team) const;
  // True for a team that is not the unit's enemy; for an enemy, when the unit's visibility module
  // reports it spotted by that team (in the tactical game type any level above 0, otherwise 2).
  bool IsVisibleForTeam(const TTeam *team) const;
  bool IsRevealedToTeam(const TTeam *team) const;
  bool IsStealth(const TTeam *team) const;
  bool IsDetectableBy(const TTeam *team) const;

  // --- Position ---
  Vector3 GetPosition3D() const;
  float GetYaw() const;
  Vector3 GetSpawnPosition() const { return SpawnPosition; }
  // The unit this one is snapped to (a depot slab for a supply unit); null for none.
  TBaseUnite *GetSnap() const { return Snap.Get(); }
  void SetSnap(TBaseUnite *unit) { Snap = unit; }
  // "set_position" and "Teleport": the point clamped into the map (units on the ground kept
  // "WorldBorderMarginForMouvement" inside and put on the ground; the others, and kinds with
  // flag 66, allowed "OffsetBord" outside), given to the position module. Answers 0.
  std::int32_t set_position(const Vector3 &point);
  std::int32_t Teleport(const Vector3 &point) { return set_position(point); }
  // Yaw, pitch, roll to the position module.
  void SetOrientation(const Vector3 &angles);
  Vector3 GetOrientation() const;
  Vector3 EstimePositionFuture(float time, std::int32_t mode) const;
  // 0, 2 or 3 from the kind's movement kind (tactical game type); elsewhere 1 with flag 11.
  std::int32_t GetMovementClass() const;
  float GetSpeedValue() const;
  // Whether the turrets may move the unit: not under a Shoot order nor without fuel.
  bool CanMoveForTurret() const;
  void SetSpeedModifier0(float value);
  void SetSpeedModifier0Second(float value);
  void SetTerrainSpeedModifier(float value);
  float GetMultiplicateurVitesseSortilege() const;
  // Flag 26 and movement modifier 6 (current over base speed when on, 1 when off).
  void SetSpeedLimited(bool on);
  // The movement handler gets the smallest positive value of the turrets (0 without weapons).
  void RefreshMovementFromWeapons();
  // The armour kind of the kind's main entry (tactical game type), else side 0.
  std::int32_t GetArmourKind() const;
  // 0 outside the tactical game type; the kind's unit kind, 4 read as 3 unless flag 101.
  std::int32_t GetEffectiveUnitKind() const;
  bool IsFullyVisibleToLocalPlayer() const;
  float GetEffectiveDetection() const;
  // Current damage plus the damage other shooters announced; whether that reaches max life.
  float GetPredictedDamage(std::int32_t shooterKey) const;
  bool IsDoomedFor(std::int32_t shooterKey) const;
  // The visibility module recomputed its levels: signal 5 once the unit is ready.
  void OnVisibilityChanged();
  // Signal 16 once, through the unit's own listener; the handler gives it to the capture helper.
  void RequestDeferredCapture(TModularUnitInstance *argument);
  void On_Signal_16(TModularUnitInstance *argument) override;
  // The automatic behaviour waits "TempsEntreDeuxRepliApresOrdreDeStop" seconds.
  void DelayComportementAuto();
  void SetCanDoComportementAuto_OK();
  bool CanDoComportementAutoNow() const { return CanDoComportementAuto; }
  void ConnectGestionOrientation() { GestionOrientation = true; }
  void SetSpawnPosition(const Vector3 &position) { SpawnPosition = position; }

  // --- Save ---
  void FillState(TStream &stream) override;
  void LoadState(TStream &stream) override;
  // LoadState that answers false when the bytes run out or a count exceeds them.
  bool TryLoadUnitState(TStream &stream);
  // What later ticks read of the unit that its stream above leaves out: the status flags, the
  // armour kinds, the damage credited per side, the last order's kind and bytes, the temporary
  // mark's tick, the kill request, the orientation management, the group-follow request and when
  // the automatic behaviour resumes. Saved games keep it beside the unit's stream, and the turn
  // digest covers it.
  void FillSimulationState(TSaveWriter &writer) const;
  // Reads it back (the world's tick already restored, so that a waiting automatic behaviour
  // resumes at its saved tick); false when the bytes run out.
  bool LoadSimulationState(TSaveReader &reader);

  // --- Module cache (each possibly null) ---
  IUnitStateMachine *GetStateMachine() const { return StateMachine; }
  IUnitMovementHandler *GetMouvementHandler() const { return MouvementHandler; }
  IUnitPosition *GetPositionModule() const { return Position; }
  IUnitDamageModule *GetDamageManager() const { return DamageManager; }
  IUnitWeaponManager *GetWeaponManager() const { return WeaponManager; }
  IUnitVisibility *GetVisibilityManager() const { return VisibilityManager; }
  IUnitCombatGroup *GetGroupeCombat() const { return GroupeCombat; }
  // Whether the unit carries a corpse module ("Cadavre"); such units stay out of the geo grids.
  bool HasCadavreModule() const { return CadavreModule != nullptr; }
  // A group barycentre stands for other units and is kept out of the geo grids; false here.
  virtual bool IsGroupBarycentre() const { return false; }
  void SetMouvementHandler(IUnitMovementHandler *handler);
  void SetDamageManager(IUnitDamageModule *module) { DamageManager = module; }
  void SetVisibilityManager(IUnitVisibility *module) { VisibilityManager = module; }
  void SetGroupeCombat(IUnitCombatGroup *module) { GroupeCombat = module; }
  // Gives the unit a position module; owned when asked (deleted with the unit after leaving the
  // world).
  void SetPositionModule(IUnitPosition *position, bool owned);

  // The own-signal handlers: end of movement, deferred capture.
  void On_Signal_9() override;

protected:
  // The gameplay layer's helpers the base unit keeps and releases: the morph manager (with the
  // unit as it sees it), the idle manager, the presentation parts, the registry slot.
  void SetGameplayListener(std::unique_ptr<TMorphManager> manager);
  // The morph manager takes the unit and hears signals 15, 11 and 12 of its pack.
  void ConnectGameplayListener();
  IUnitIdleManager *GetGameplayPart() const { return GameplayPart.get(); }
  void SetGameplayPart(std::unique_ptr<IUnitIdleManager> part) { GameplayPart = std::move(part); }
  void SetMovementFx(std::unique_ptr<IUnitPresentationPart> part) { MovementFx = std::move(part); }
  void SetTeamColourItem(std::unique_ptr<IUnitPresentationPart> part) {
    TeamColourItem = std::move(part);
  }
  void SetOrderBuffer(std::unique_ptr<IUnitPresentationPart> part) { OrderBuffer = std::move(part); }
  void SetRegistryId(std::int32_t slot) { RegistryId = slot; }
  // Init's links of the weapon manager, the movement effects and the hooks around them, shared
  // with qelloaded.
  void LinkInit(bool loaded);

private:
  // The nearest enemy around the unit that may be faced (see UpdateOrientation); null for none.
  TBaseUnite *ChooseOrientationThreat() const;
  void FindCachedModules();
  // The point clamped into the map by the placement rule of set_position.
  Vector3 PlaceInsideMap(const Vector3 &point, bool alwaysInAir) const;
  template <class T> T *FindModuleAs(const char *name) const;
  float LifeMultiplier() const;
  void ReleaseDisplayTimers();
  // Gives the appearance manager back to the world's pool.
  void ReleaseApparenceManager();
  // Whether releasing the carrier is the unit's: it owns its position module, or no position
  // module places the carrier.
  bool OwnsCarrier() const;
  void ApplyFlagChange(std::uint32_t flag, bool value);
  void DispatchEventNow(std::int32_t kind, const TStateMachineEventParameters *parameters);

  TKillablePtr<TBaseUnite> ParentUnit;
  bool KillRequested = false;
  std::int32_t GroupNumber = -1;
  std::int32_t TemporaryMarkTick = 0;
  evector<std::pair<float, float>> TeamInfluence;
  bool Selected = false;
  bool Highlighted = false;
  std::uint32_t HighlightCount = 0;
  bool CorpseCreated = false;
  float SortilegeFactorA = 1.0f;
  float SortilegeFactorB = 1.0f;
  float LimitA = FLT_MAX;
  float LimitB = FLT_MAX;
  float SortilegeFactorC = 1.0f;
  IUnitStateMachine *StateMachine = nullptr;
  TQelString<char16_t> Name;
  Vector3 SpawnPosition{};
  std::int32_t InfluenceValue = 0;
  float DamageDealtPerCamp[kMaxTeams] = {};
  const TUniteDescriptor *Descriptor = nullptr;
  TFlagSet Flags;
  TTeam *Team = nullptr;
  bool Moving = false;
  bool InitDoneFlag = false;
  bool GestionOrientation = false;
  IUnitPosition *Position = nullptr;
  bool PositionOwned = false;
  bool IsOnGround = false;
  bool ExtraByte = false;
  std::int32_t Blindage[5] = {};
  IUnitMovementHandler *MouvementHandler = nullptr;
  TKillablePtr<TBaseUnite> SnappedUnit;
  TPackSignaux_BaseUnite_Manager_CPP *SignalManager = nullptr;
  TPackSignaux_GameplayUnite_Manager *GameplaySignals = nullptr;
  bool IsLandVehicle = false;
  TIncomingDamage *IncomingDamage = nullptr;
  IUnitWeaponManager *WeaponManager = nullptr;
  IUnitDamageModule *DamageManager = nullptr;
  IUnitCadavre *CadavreModule = nullptr;
  IUnitScanner *Scanner = nullptr;
  IUnitVisibility *VisibilityManager = nullptr;
  IUnitCombatGroup *GroupeCombat = nullptr;
  IUnitCircle *VisionCircle = nullptr;
  IUnitCircle *RangeCircle = nullptr;
  TGroupOrderManager<TBaseUnite> *GroupOrderManager = nullptr;
  IUnitMission *Mission = nullptr;
  std::int32_t CurrentOrderType = TOrderType::DoNothing;
  Vector3 OrderPosition{};
  TKillablePtr<TBaseUnite> Snap;
  bool OrderByte1 = false;
  bool OrderByte2 = false;
  bool CanDoComportementAuto = true;
  bool TeamListenerConnected = false;
  std::unique_ptr<TTaskIADeterministeCallbackItem<TBaseUnite, &TBaseUnite::SetCanDoComportementAuto_OK>>
      ComportementAutoTimer;
  TBaseUniteList UnitList;
  TGroup *Group = nullptr;
  bool GroupFollowFlag = false;
  float GroupFollowAdvance = 0.0f;
  std::int32_t RegistryId = -1;
  // Held by the world's unit registry (which forgets the unit when it dies).
  bool InUnitRegistry = false;
  std::unique_ptr<IMorphUnit> MorphUnit;
  std::unique_ptr<TMorphManager> GameplayListener;
  std::unique_ptr<IUnitIdleManager> GameplayPart;
  std::unique_ptr<IUnitPresentationPart> MovementFx;
  std::unique_ptr<IUnitPresentationPart> TeamColourItem;
  std::unique_ptr<IUnitPresentationPart> OrderBuffer;
  std::unique_ptr<IUnitPresentationPart> ExtraSyncItem;
  IUnitGraphicCarrier *PorteurGraphique = nullptr;
  // The position module places the carrier (it then belongs to the module's owner).
  bool CarrierPlacedByPosition = false;
  IUnitAppearance *ApparenceManager = nullptr;
  IUnitGhostManager *GhostManager = nullptr;
  evector<IUnitAppearance *> OptionalApparenceManagersForHighlight;
};

} // namespace Qelvane::IA
