// The names of the typed simulation message kinds. The interned token of a kind's exact name is
// the key of its buffer in the typed dispatcher and the first field of every message of the kind.
// Each token is built once, on first use, from any thread.
#pragma once

#include "core/runtime/FastToken.h"

#include <cstdint>

namespace Qelvane::IA {

// The token of a message kind's name: 32-bit, case-sensitive.
using TMessageTypeName = TFastToken1;

// Every kind, in the order of the table of names.
enum class EMessageTypeName : std::uint32_t {
  UpgradeMessage,
  ConnectionMessage,
  RegroupementMessage,
  StockModificationMessage,
  ReInitMessage,
  CohortActionMessage,
  CreateUniteMessage,
  KillGameplayMessage,
  KillLogicMessage,
  AddBuildingMessage,
  AddBuildingTownShipMessage,
  ResourceCollectionMessage,
  DissolveCohortMessage,
  AddProductionMessage,
  FoodShoppingMessage,
  NewPopSharingMessage,
  UpdateTownshipNeedsMessage,
  UpdateFamineMessage,
  DeployableManagerInitDefenseMessage,
  ParatrooperOnGroundMessage,
  AddUnitToWorldMessage,
  RemoveUnitFromWorldMessage,
  LoadUnitToTransportMessage,
  UnloadUnitFromTransportMessage,
  TransfertCompanyUnitMessage,
  LoadCompanyToTransportCompanyMessage,
  UnloadTransportableFromTransporterWreckMessage,
  TakeDamageMessage,
  SetTeamUnitMessage,
  SetTeamUnitMessageInVictoryPointWorld,
  StateMachineUnitOrderChangedMessage,
  StateMachineCompanyOrderChangedMessage,
  CheckGroupUnitForSetCurrentOrderMessage,
  GroupableLeaveGroupMessage,
  OutOfFuelMessage,
  RestoreFuelMessage,
  CannotAttackTarget,
  RegroupMergedCompanyMessage,
  CompanyStateMachineEventMessage,
  UnitStateMachineEventMessage,
  CompanyRoutMessage,
};

// Number of kinds.
constexpr std::uint32_t kMessageTypeNameCount = 41;

// The exact name string of a kind.
const char *GetMessageTypeNameText(EMessageTypeName kind);
// The kind's name token, built on first use (safe from several threads at once).
const TMessageTypeName &GetMessageTypeName(EMessageTypeName kind);

} // namespace Qelvane::IA
