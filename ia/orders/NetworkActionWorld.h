// What player commands need of the world when they run. Commands are executed by the player
// command manager on every machine in the same turn; they turn their ids back into objects through
// the world's networkable database and act through these two interfaces:
//  - INetworkActionWorld, the world's own services (its database, phase, sides' surrender, option
//    value and action counter, typed message posting), implemented by the world;
//  - INetworkActionReceivers, the entry points of the subsystems that own what the other commands
//    change (order dispatch, unit orders, deployment ready set, productions, smoke screens,
//    weapons, scripts, settlement messages); each owner implements its entry points, and the world
//    hands them out. A world without receivers runs those commands as commands on nothing.
// Every pointer argument may be null: an id that no longer resolves reaches the receiver as none.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/QelString.h"
#include "ia/ModularUnitId.h"
#include "ia/orders/NetworkUnitReference.h"
#include "ia/orders/OrderParams.h"

#include <cstdint>
#include <span>

namespace Qelvane::IA {

class TAbstractSaveable;
class TModularUnitDescriptor;
class TModularUnitInstance;
class TSaveableDatabase;
class TTeam;
struct TIAKillGameplayMessage;

// The kind of the deployment phase: no action is counted while it runs.
inline constexpr std::int32_t kDeploymentPhaseKind = 2;

// The group record of an order handed to the unit order dispatch.
struct TGroupOrderRecord {
  std::int32_t Mode = 0;
  std::uint8_t Flags[4] = {};
};

class INetworkActionReceivers {
public:
  virtual ~INetworkActionReceivers() = default;

  // The unit order dispatch: units and targets by handle, a position, the order parameters, the
  // request kind and, for group orders, the group record.
  virtual void DispatchUnitOrder(std::span<const TModularUnitId> units,
                                 std::span<const TModularUnitId> targets, const Vector3 &position,
                                 const TOrderParams &params, std::int32_t requestKind,
                                 const TGroupOrderRecord *group) = 0;
  // The unit order dispatch by object ids, looked up by the dispatch itself.
  virtual void DispatchOrderByIds(std::span<const std::int32_t> unitIds,
                                  std::span<const std::int32_t> targetIds, const Vector3 &position,
                                  const TOrderParams &params, std::int32_t requestKind) = 0;
  // Gives one unit an order aimed at a position (the unit's SetCurrentOrderAt).
  virtual void SetCurrentOrderAt(TModularUnitInstance &unit, std::int32_t orderType,
                                 const Vector3 &position, TModularUnitInstance *target,
                                 const TOrderParams &params, std::int32_t last) = 0;
  // The unit's current position.
  virtual Vector3 GetUnitPosition(const TModularUnitInstance &unit) = 0;
  // The deployment phase's set of ready sides: add and take out.
  virtual void PlayerReadyDuringDeploiement(TTeam &side) = 0;
  virtual void PlayerReturningDeploiement(TTeam &side) = 0;
  // Productions.
  virtual void Recv_AnnuleProduction(TTeam *side, std::int32_t productionId,
                                     std::int32_t productionLine) = 0;
  virtual void Recv_ChangeProduction(TTeam *side, const TCommandInt32List &productionIds,
                                     const TCommandInt32List &productionLines,
                                     const TPlacementRequestList &first,
                                     const TPlacementRequestList &second,
                                     const TCommandFloatList &values,
                                     TModularUnitInstance *unit) = 0;
  virtual void Recv_ProductionUnite(TTeam *side, const TModularUnitDescriptor *unitKind,
                                    std::int32_t reservation, std::int32_t count,
                                    const TPlacementRequestList &placements, std::uint8_t flag,
                                    TModularUnitInstance *producer, std::int32_t value,
                                    const TModularUnitDescriptor *secondUnitKind,
                                    const TCommandInt32List &values, std::int32_t phaseType) = 0;
  virtual void Recv_ProductionBatiment(TTeam *side, const TModularUnitDescriptor *buildingKind,
                                       std::int32_t reservation, const Vector3 &position,
                                       float angle, TModularUnitInstance *unit, std::uint8_t flag,
                                       std::int32_t value) = 0;
  virtual void Recv_ProductionTechno(TTeam *side, const TModularUnitDescriptor *technology,
                                     std::int32_t reservation) = 0;
  // Smoke screens.
  virtual void Recv_LaunchFumigene(TTeam *side, const Vector3 &position, std::int32_t smokeKind,
                                   const TQelStringWide &text) = 0;
  virtual void Recv_CancelFumigene(TTeam *side, std::int32_t smokeNumber) = 0;
  // Weapons of a company's units, switched off (flag 1) or on.
  virtual void Recv_DeactivateWeapon(std::int32_t objectId, const TWeaponIndexList &weapons,
                                     std::uint8_t deactivate) = 0;
  // The script's "base.actions.helpers.Recv_ItemFinished" (item value, object).
  virtual void Recv_ItemFinished(std::int32_t itemValue, TAbstractSaveable *object) = 0;
  // The settlement layer's messages.
  virtual void PostConnectionMessage(TModularUnitInstance *from, TModularUnitInstance *to) = 0;
  virtual void PostRegroupementMessage(TModularUnitInstance *from, TModularUnitInstance *to) = 0;
  virtual void PostResourceCollectionMessage(TModularUnitInstance *collector,
                                             TModularUnitInstance *resource) = 0;
};

class INetworkActionWorld {
public:
  virtual ~INetworkActionWorld() = default;

  // The database in which command ids name sides and units; null when the world has none.
  virtual const TSaveableDatabase *GetNetworkableDatabase() const = 0;
  // The kind of the current game phase; 0 when there is none.
  virtual std::int32_t GetCurrentPhaseKind() const = 0;
  // Records a side's surrender; the side may be null.
  virtual void PlayerSurrender(TTeam *side, std::uint8_t flag) = 0;
  // Stores the player's option value in the side.
  virtual void SetOptionPlayer(TTeam &side, std::int32_t value) = 0;
  // Adds one to the side's count of unit commands; nothing when the side keeps no bookkeeping.
  virtual void CountUnitCommand(TTeam &side) = 0;
  // Queues the kill in the typed message dispatcher's current buffers.
  virtual void PostKillGameplayMessage(const TIAKillGameplayMessage &message) = 0;
  // The other subsystems' entry points; null while the world has none.
  virtual INetworkActionReceivers *GetReceivers() = 0;
};

} // namespace Qelvane::IA
