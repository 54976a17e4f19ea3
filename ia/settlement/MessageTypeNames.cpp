#include "ia/settlement/MessageTypeNames.h"

#include "core/runtime/OnceInit.h"

namespace Qelvane::IA {

namespace {
// Exactly as the kinds are named; "TIACannotAttackTarget" has no "Message" suffix.
constexpr const char *kMessageTypeNameTexts[kMessageTypeNameCount] = {
    "TIAUpgradeMessage",
    "TIAConnectionMessage",
    "TIARegroupementMessage",
    "TIAStockModificationMessage",
    "TIAReInitMessage",
    "TIACohortActionMessage",
    "TIACreateUniteMessage",
    "TIAKillGameplayMessage",
    "TIAKillLogicMessage",
    "TIAAddBuildingMessage",
    "TIAAddBuildingTownShipMessage",
    "TIAResourceCollectionMessage",
    "TIADissolveCohortMessage",
    "TIAAddProductionMessage",
    "TIAFoodShoppingMessage",
    "TIANewPopSharingMessage",
    "TIAUpdateTownshipNeedsMessage",
    "TIAUpdateFamineMessage",
    "TIADeployableManagerInitDefenseMessage",
    "TIAParatrooperOnGroundMessage",
    "TIAAddUnitToWorldMessage",
    "TIARemoveUnitFromWorldMessage",
    "TIALoadUnitToTransportMessage",
    "TIAUnloadUnitFromTransportMessage",
    "TIATransfertCompanyUnitMessage",
    "TIALoadCompanyToTransportCompanyMessage",
    "TIAUnloadTransportableFromTransporterWreckMessage",
    "TIATakeDamageMessage",
    "TIASetTeamUnitMessage",
    "TIASetTeamUnitMessageInVictoryPointWorld",
    "TIAStateMachineUnitOrderChangedMessage",
    "TIAStateMachineCompanyOrderChangedMessage",
    "TIACheckGroupUnitForSetCurrentOrderMessage",
    "TIAGroupableLeaveGroupMessage",
    "TIAOutOfFuelMessage",
    "TIARestoreFuelMessage",
    "TIACannotAttackTarget",
    "TIARegroupMergedCompanyMessage",
    "TIACompanyStateMachineEventMessage",
    "TIAUnitStateMachineEventMessage",
    "TIACompanyRoutMessage",
};

struct TMessageTypeNameSlot {
  TOnceState State;
  TMessageTypeName Token;
};

TMessageTypeNameSlot MessageTypeNameSlots[kMessageTypeNameCount];
} // namespace

const char *GetMessageTypeNameText(EMessageTypeName kind) {
  return kMessageTypeNameTexts[static_cast<std::uint32_t>(kind)];
}

const TMessageTypeName &GetMessageTypeName(EMessageTypeName kind) {
  TMessageTypeNameSlot &slot = MessageTypeNameSlots[static_cast<std::uint32_t>(kind)];
  slot.State.Run([&slot, kind] { slot.Token = TMessageTypeName(GetMessageTypeNameText(kind)); });
  return slot.Token;
}

} // namespace Qelvane::IA
