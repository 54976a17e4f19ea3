// What the base unit reaches of the subsystems built after it: the modules other groups write
// (state machine, movement handler, position, damage, weapons, visibility, combat group, corpse,
// scanner), reached through the small interfaces below that those modules implement beside
// TModuleInstance, and the world-side services (teams' alliances and colours, descriptor values,
// alerts, appearance and graphics, unit creation, names, tunables), reached through one
// neighbours object whose defaults answer the documented fallbacks and report each call to an
// optional recorder. A later group plugs its class in by implementing the interface, or by
// overriding the neighbours entry; every cached pointer is tested for null by the unit.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/QelString.h"
#include "ia/ModularUnitId.h"
#include "ia/data/FlagSet.h"
#include "ia/orders/OrderParams.h"
#include "ia/unit/UnitPresentation.h"
#include "ia/world/WorldNeighbours.h"

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;
class TTeam;
class TUniteDescriptor;
class TStateMachineEventParameters;
class TUnitIdleManagerDescriptor;
class TAmmunition;
class IUnitIdleManager;
class IUnitTurret;

// A hit as the unit takes it: the ammunition (null for none), the shooter (null when unknown),
// whether the ammunition's physical impact effect is switched off, whether it hit directly, and
// the direct and indirect impact points.
struct TUnitHit {
  const TAmmunition *Ammunition = nullptr;
  TBaseUnite *Shooter = nullptr;
  bool ImpactEffectOff = false;
  bool DirectHit = false;
  Vector3 DirectImpact{};
  Vector3 IndirectImpact{};
};

// An order as the state machine keeps it.
struct TUnitOrder {
  std::int32_t Type = 0;
  TModularUnitId Target;
  Vector3 Position{};
  // The mode given when the caller gives none.
  static constexpr std::int32_t kDefaultMode = 2;
  std::int32_t Mode = kDefaultMode;
  float IssueTime = 0.0f;
  TOrderParams Params;
  std::uint32_t Counter = 0;
};

// The unit's state machine module ("StateMachine").
class IUnitStateMachine {
public:
  virtual ~IUnitStateMachine() = default;
  // The current order; null when the module holds none.
  virtual const TUnitOrder *GetCurrentOrder() const = 0;
  // Makes the order current.
  virtual void GiveOrder(std::int32_t type, const Vector3 &position, TModularUnitId target,
                         const TOrderParams &params, std::int32_t mode) = 0;
  // Drops the current order: back to the default record.
  virtual void DropOrder() = 0;
  // Offers the event to the stacked states from the top; true when one handled it.
  virtual bool DispatchEvent(std::int32_t kind, const TStateMachineEventParameters *parameters) = 0;
};

// The unit's movement handler ("MouvementHandler").
class IUnitMovementHandler {
public:
  // Kinds that follow the terrain: land vehicles and helicopters.
  static constexpr std::int32_t kLandVehicle = 0;
  static constexpr std::int32_t kHelicopter = 1;
  virtual ~IUnitMovementHandler() = default;
  virtual std::int32_t GetKind() const = 0;
  virtual bool IsActive() const = 0;
  virtual void AttachUnit(TBaseUnite *unit) = 0;
  // Any handler not of the two terrain kinds stops this way.
  virtual void Stop() = 0;
  // The path becomes the handler's standing target; answers whether a path remains, and its
  // position.
  virtual bool ReplacePathByStandingTarget(Vector3 &pathPosition) = 0;
  // Modifier index of set 0 or 1.
  virtual void SetSpeedModifier(std::int32_t set, std::int32_t index, float value) = 0;
  virtual float GetSpeedModifier(std::int32_t set, std::int32_t index) const = 0;
  virtual bool IsMoving() const = 0;
  virtual float GetSpeedValue() const = 0;
  virtual Vector3 EstimateFuturePosition(float time, std::int32_t mode) const = 0;
  virtual Vector3 GetDestination() const = 0;
  // The unit enters the world with this placement at this time.
  virtual void EnterWorld(const Vector3 &position, const Vector3 &direction,
                          const Vector3 &velocity, float seconds) = 0;
  // The smallest positive value the weapons report (0 for none).
  virtual void SetWeaponsValue(float value) = 0;
  // The unit to face (with, for a turret's target, whether it is shootable, the turret's second
  // switch and the turret), or none; nothing in a handler that does not turn towards targets.
  virtual void SetOrientationTarget(TBaseUnite *target, bool shootable, bool secondSwitch,
                                    const IUnitTurret *turret) {
    (void)target;
    (void)shootable;
    (void)secondSwitch;
    (void)turret;
  }
  virtual void ClearOrientationTarget() {}
};

// The unit's position module ("Position").
class IUnitPosition {
public:
  virtual ~IUnitPosition() = default;
  virtual const Vector3 &GetPosition() const = 0;
  virtual const Vector3 &GetDirection() const = 0;
  virtual Vector3 GetVelocity() const = 0;
  // Angle 0 yaw, 1 pitch, 2 roll (0 past them).
  virtual float GetAngle(std::uint32_t index) const = 0;
  virtual void SetAngle(std::uint32_t index, float value) = 0;
  // Answers the graphic instance's zone code (0 without one).
  virtual std::uint16_t SetPosition(const Vector3 &position) = 0;
  virtual std::int32_t GetAltitudeMode() const = 0;
  // The value the unit hands over at creation.
  virtual void SetModuleCode(std::int32_t code) = 0;
  // The module leaves the world before its owning unit deletes it.
  virtual void LeaveWorld() = 0;
  // The graphic instance the module places (null: none); a module that places none keeps none.
  virtual void SetCarrier(IUnitGraphicCarrier *carrier) { (void)carrier; }
  virtual IUnitGraphicCarrier *GetCarrier() const { return nullptr; }
};

// The unit's damage module.
class IUnitDamageModule {
public:
  virtual ~IUnitDamageModule() = default;
  virtual float GetCurrentDamage() const = 0;
  virtual void TakeDamage(float amount, TBaseUnite *source, std::int32_t a, std::int32_t b,
                          std::int32_t c) = 0;
  virtual void SetBonus(float value) = 0;
  // Who hit the unit last: the attacker (null once gone or when unknown), its side, and the kind
  // of the last hit's shooter; none in a module that does not keep them.
  virtual TBaseUnite *GetLastAttacker() const { return nullptr; }
  virtual TTeam *GetLastAttackerTeam() const { return nullptr; }
  virtual const TUniteDescriptor *GetLastHitKind() const { return nullptr; }
};

// A turret behaviour of the weapon manager, as the unit's orientation choice reads it.
class IUnitTurret {
public:
  virtual ~IUnitTurret() = default;
  // The unit the turret aims at; null for none.
  virtual TBaseUnite *GetTarget() const = 0;
  // Its priority switch, its aiming switch, and its second switch.
  virtual bool HasPriority() const = 0;
  virtual bool IsAiming() const = 0;
  virtual bool GetSecondSwitch() const = 0;
  // Whether it can shoot its target now.
  virtual bool CanShootTarget() const = 0;
  // Whether it asks the unit to turn.
  virtual bool AsksReorientation() const = 0;
};

// The unit's weapon manager ("WeaponManager").
class IUnitWeaponManager {
public:
  virtual ~IUnitWeaponManager() = default;
  virtual void SetUnit(TBaseUnite *unit) = 0;
  virtual void ClearGroupTarget() = 0;
  // Every turret's bonus factor (-1: none).
  virtual void SetTurretBonusFactor(float value) = 0;
  virtual void ReleaseLinks() = 0;
  // The smallest positive value the turrets report (0 when none does).
  virtual float GetSmallestPositiveTurretValue() const = 0;
  // The unit the turrets are to engage (none to clear); nothing in a manager that takes none.
  virtual void SetTarget(TBaseUnite *target) { (void)target; }
  // The unit's idle manager, kept in the turret record; nothing in a manager without one.
  virtual void SetIdleManager(IUnitIdleManager *manager) { (void)manager; }
  // The turret behaviours in order; none in a manager without them.
  virtual std::uint32_t GetTurretCount() const { return 0; }
  virtual const IUnitTurret *GetTurret(std::uint32_t index) const {
    (void)index;
    return nullptr;
  }
};

// The unit's visibility module.
class IUnitVisibility {
public:
  virtual ~IUnitVisibility() = default;
  // The stored level for a team index (0 not seen).
  virtual std::int32_t GetLevel(std::int32_t teamIndex) const = 0;
  virtual bool IsStealth(const TTeam *team) const = 0;
  virtual void OnUnitReady() = 0;
  virtual void OnTeamChanged() = 0;
  virtual void Detach() = 0;
};

// The unit's combat-group module ("GroupeCombat").
class IUnitCombatGroup {
public:
  virtual ~IUnitCombatGroup() = default;
  virtual void Refresh() = 0;
  virtual void OnMoved() = 0;
  virtual void OnTeamChanged() = 0;
  // An allied unit nearby is in combat (the combat propagation's notice); nothing by default.
  virtual void OnCombatNearby() {}
  // The unit was hit: its current damage with the impact point (point kind 2 the direct impact,
  // 1 the indirect one, 3 none, point null), then the hit itself; nothing by default.
  virtual void ReportDamage(float currentDamage, std::int32_t pointKind, const Vector3 *point) {
    (void)currentDamage;
    (void)pointKind;
    (void)point;
  }
  virtual void OnHit(const TUnitHit &hit) { (void)hit; }
};

// The corpse module ("Cadavre").
class IUnitCadavre {
public:
  virtual ~IUnitCadavre() = default;
  virtual void OnMovementEnded() = 0;
  // State byte 0 to 3 of the corpse record (0: the corpse look; 1 to 3: its other states).
  virtual bool GetStateByte(std::int32_t index) const = 0;
  // Bound to a unit with its record not ready: the module then makes the unit's graphics and
  // sets its appearance up itself.
  virtual bool MakesGraphics() const { return false; }
  virtual void CreateGraphics(TBaseUnite &unit) { (void)unit; }
  virtual void SetUpAppearance(TBaseUnite &unit) { (void)unit; }
};

// The scanner module ("Scanner").
class IUnitScanner {
public:
  virtual ~IUnitScanner() = default;
  virtual void SwitchOff() = 0;
};

// A circle drawn on the ground for a selected unit (vision or weapon range).
class IUnitCircle {
public:
  virtual ~IUnitCircle() = default;
};

// A presentation object a unit owns (its movement effects, production path, order-path drawer,
// the writer of its depiction's state): made by the presentation through the neighbours, deleted
// with the unit or when the unit drops it. The simulation never reads it.
class IUnitPresentationPart {
public:
  virtual ~IUnitPresentationPart() = default;
};

// What a unit does without orders, made from its kind's idle descriptor; the unit owns it.
class IUnitIdleManager {
public:
  virtual ~IUnitIdleManager() = default;
  // Binds the unit: at its initialisation (loaded false) or after it was loaded (true).
  virtual void BindUnit(TBaseUnite &unit, bool loaded) = 0;
};

// The world-side services of units; one object, installed by the world's owner (defaults when
// none is).
class TBaseUniteNeighbours {
public:
  virtual ~TBaseUniteNeighbours() = default;
  // The installed neighbours; the process default when none was installed.
  static TBaseUniteNeighbours &Get();
  // Installs (null: back to the default); not owned.
  static void Install(TBaseUniteNeighbours *neighbours);
  // The installed neighbours; null when the defaults answer.
  static TBaseUniteNeighbours *GetInstalled();
  void SetRecorder(IWorldCallRecorder *recorder) { Recorder = recorder; }

  // --- Teams ---
  // Enemies: sides of different alliances.
  virtual bool AreEnemies(const TTeam *a, const TTeam *b) const;
  // Allied (or the same side): the same alliance.
  virtual bool AreAllied(const TTeam *a, const TTeam *b) const;
  // The index a side has in per-team arrays (its team number); -1 for none.
  virtual std::int32_t GetTeamIndex(const TTeam *team) const;
  virtual std::uint32_t GetTeamColour(const TTeam *team, std::int32_t variant) const;
  virtual TTeam *GetLocalTeam() const;
  virtual std::uint32_t GetTeamCount() const;
  // The world's life multiplier for the side (1 while the switch is off).
  virtual float GetLifeMultiplier(const TTeam *team) const;
  // Whether the side lets stop orders through to units that refuse them (its stop switch).
  virtual bool TeamAcceptsStops(const TTeam *team) const;

  // --- Descriptor values ---
  virtual TFlagSet GetInitialFlags(const TUniteDescriptor *descriptor) const;
  virtual bool IsOnGround(const TUniteDescriptor *descriptor) const;
  // The life value the game type reads, and the other game types' separate base life.
  virtual float GetLifeValue(const TUniteDescriptor *descriptor) const;
  virtual float GetBaseLifeValue(const TUniteDescriptor *descriptor) const;
  // The armour kind of side 0 to 4; false when the descriptor has no entry for that side.
  virtual bool GetArmour(const TUniteDescriptor *descriptor, std::int32_t side,
                         std::int32_t &kind) const;
  // The kind's movement kind, current and base speed, detection value, unit kind and main armour
  // entry (false without one).
  virtual std::int32_t GetMovementKind(const TUniteDescriptor *descriptor) const;
  virtual float GetSpeed(const TUniteDescriptor *descriptor, bool base) const;
  virtual float GetDetection(const TUniteDescriptor *descriptor) const;
  virtual std::int32_t GetUnitKind(const TUniteDescriptor *descriptor) const;
  virtual bool GetMainArmour(const TUniteDescriptor *descriptor, std::int32_t &kind) const;
  // The kind's composed name, its parts joined by " + " (buildings and composed units).
  virtual TQelString<char16_t> GetComposedName(const TUniteDescriptor *descriptor) const;
  // A name of the kind's mother country from the unit names dictionary: one draw of the world's
  // generator (the dictionary's default, without a draw, for a country it does not know).
  virtual TQelString<char16_t> DrawUnitName(const TUniteDescriptor *descriptor);
  virtual std::int32_t GetPriceForLevel(const TUniteDescriptor *descriptor,
                                        std::uint32_t level) const;
  // The unit's experience level (its experience module's); 0 without one.
  virtual std::uint32_t GetExperienceLevel(const TBaseUnite &unit) const;
  // The largest indirect and direct ranges.
  virtual void GetLargestRanges(const TUniteDescriptor *descriptor, float &indirect,
                                float &direct) const;

  // The current life of a building's construction part (0 without one).
  virtual float GetConstructionLife(const TBaseUnite &unit) const;
  // The unit's record of the bonus controller: detection malus (on: effective detection minus
  // the value, when it exceeds it; off: the value) and flying-vision malus.
  virtual void SetDetectionMalus(TBaseUnite &unit, float value, bool on);
  virtual void SetFlyingVisionMalus(TBaseUnite &unit, float value);

  // The unit's fuel record: false when it has none.
  virtual bool GetFuel(const TBaseUnite &unit, float &current) const;
  // The unit's detection malus plus its base detection bonus (0 without a record).
  virtual float GetDetectionReduction(const TBaseUnite &unit) const;
  // Whether the side is of the kind that sees everything (kind 2).
  virtual bool SeesEverything(const TTeam *team) const;

  // --- World ---
  virtual float GetTunable(const char *name) const;
  virtual float GetEffectiveVisionDistance(const TBaseUnite &unit) const;
  // The killable part enters the world's timer list.
  virtual void AddKillable(TBaseUnite &unit);
  // A unit that changed side is queued for the interface.
  virtual void NotifyTeamChanged(TBaseUnite &unit);
  // Alerts and floating texts.
  virtual void Alert(const char *kind, TBaseUnite &unit);
  // Unit creation through the modular-unit factory: the successor of a dying unit; null when
  // nothing is made.
  virtual TBaseUnite *CreateSuccessor(TBaseUnite &unit, std::int32_t reason);
  // A circle of the named descriptor; null when none can be made.
  virtual IUnitCircle *CreateCircle(const char *descriptor, float radius, std::uint32_t colour);
  virtual void ReleaseCircle(IUnitCircle *circle);
  // The appearance, graphic and helper calls of the unit, by name, with the unit.
  virtual void Presentation(const char *call, TBaseUnite &unit);
  // The graphic instance the named carrier descriptor makes with the context; null when none is
  // made (headless). Released through ReleaseGraphicInstance.
  virtual IUnitGraphicCarrier *CreateGraphicInstance(const char *descriptor,
                                                     const TGfxContextTolvek &context,
                                                     TBaseUnite &unit);
  virtual void ReleaseGraphicInstance(IUnitGraphicCarrier *carrier);
  // An appearance manager of the kind from the world's pool (kinds 0 to 2; none otherwise or
  // headless); given back through ReleaseAppearanceManager.
  virtual IUnitAppearance *CreateAppearanceManager(std::int32_t kind, TBaseUnite &unit);
  virtual void ReleaseAppearanceManager(IUnitAppearance *manager);
  // The unit constants' camp-colour threshold of buildings (kind 0), units on the ground (1) and
  // the others (2); and the global visibility of ghosts.
  virtual float GetCampColourThreshold(std::int32_t kind) const;
  virtual float GetGhostVisibility() const;
  // The index of the side's colour in the colour tables.
  virtual std::int32_t GetTeamColourIndex(const TTeam *team) const;
  // A presentation part of the kind ("MovementFx", "TeamColourItem", "OrderPathDrawer",
  // "StateWriter") for the unit, made from the named data entry (null: none); null when the
  // presentation makes none (headless).
  virtual IUnitPresentationPart *CreatePresentationPart(const char *kind, const char *name,
                                                        TBaseUnite &unit);
  // The idle manager the descriptor describes, for the unit; null when none can be made.
  virtual IUnitIdleManager *CreateIdleManager(const TUnitIdleManagerDescriptor &descriptor,
                                              TBaseUnite &unit);

  // --- World registries ---
  // The world's unit registry takes the unit (it leaves by itself when it dies).
  virtual void RegisterUnit(TBaseUnite &unit);
  // The unit registry lets go of a unit deleted without dying.
  virtual void UnregisterUnit(TBaseUnite &unit);
  // The world's building registry takes the unit at its position: the slot it holds; -1 without
  // a world.
  virtual std::int32_t RegisterBuilding(TBaseUnite &unit);
  virtual void UnregisterBuilding(std::int32_t slot);

protected:
  void Note(const char *call) const {
    if (Recorder != nullptr) {
      Recorder->Record(call);
    }
  }

private:
  IWorldCallRecorder *Recorder = nullptr;
};

} // namespace Qelvane::IA
