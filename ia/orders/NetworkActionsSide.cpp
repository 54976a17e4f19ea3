#include "ia/orders/NetworkActionsSide.h"

#include "ia/modular/ModularUnitDescriptor.h"
#include "ia/orders/ItemFinishedHook.h"
#include "ia/Team.h"

#include <atomic>

namespace Qelvane::IA {

namespace {
std::atomic<TItemFinishedHook> g_ItemFinishedHook{nullptr};
} // namespace

TItemFinishedHook SetItemFinishedHook(TItemFinishedHook hook) {
  return g_ItemFinishedHook.exchange(hook, std::memory_order_acq_rel);
}

TItemFinishedHook GetItemFinishedHook() {
  return g_ItemFinishedHook.load(std::memory_order_acquire);
}

namespace {
// The side of a readiness command when it can act: during the deployment phase, with receivers.
TTeam *ResolveSideInDeployment(INetworkActionWorld &world, std::int32_t sideId) {
  if (world.GetCurrentPhaseKind() != kDeploymentPhaseKind || world.GetReceivers() == nullptr) {
    return nullptr;
  }
  return TNetworkAction::ResolveSide(world, sideId);
}
} // namespace

TNetworkActionSurrender::TNetworkActionSurrender(const TTeam *side, std::uint8_t flag)
    : SideId(IdOf(side)), Flag(flag) {}

void TNetworkActionSurrender::Execute(INetworkActionWorld &world) {
  world.PlayerSurrender(ResolveSide(world, SideId), Flag);
}

TNetworkActionCommitOptionPlayer::TNetworkActionCommitOptionPlayer(const TTeam *side,
                                                                   std::int32_t optionValue)
    : SideId(IdOf(side)), OptionValue(optionValue) {}

void TNetworkActionCommitOptionPlayer::Execute(INetworkActionWorld &world) {
  if (TTeam *side = ResolveSide(world, SideId)) {
    world.SetOptionPlayer(*side, OptionValue);
  }
}

TNetworkActionChooseBluffCard::TNetworkActionChooseBluffCard(const TTeam *side,
                                                             std::int32_t cardIndex,
                                                             std::uint8_t flag, std::int32_t value)
    : SideId(IdOf(side)), CardIndex(cardIndex), Flag(flag), Value(value) {}

TNetworkActionItemFinished::TNetworkActionItemFinished(std::int32_t itemValue,
                                                       const TAbstractSaveable *object)
    : ItemValue(itemValue), ObjectId(IdOf(object)) {}

void TNetworkActionItemFinished::Execute(INetworkActionWorld &world) {
  if (TItemFinishedHook hook = GetItemFinishedHook()) {
    hook(ItemValue, ResolveObject(world, ObjectId));
  } else if (INetworkActionReceivers *receivers = world.GetReceivers()) {
    receivers->Recv_ItemFinished(ItemValue, ResolveObject(world, ObjectId));
  }
}

TNetworkActionPlayerReadyDuringDeploiement::TNetworkActionPlayerReadyDuringDeploiement(
    const TTeam *side)
    : SideId(IdOf(side)) {}

void TNetworkActionPlayerReadyDuringDeploiement::Execute(INetworkActionWorld &world) {
  if (TTeam *side = ResolveSideInDeployment(world, SideId)) {
    world.GetReceivers()->PlayerReadyDuringDeploiement(*side);
  }
}

TNetworkActionAddMaterial::TNetworkActionAddMaterial(const TTeam *side, std::int32_t amount)
    : SideId(IdOf(side)), Amount(amount) {}

TNetworkActionSpawnUnit::TNetworkActionSpawnUnit(const TTeam *side,
                                                 const TModularUnitDescriptor *unitKind,
                                                 const Vector3 &position)
    : SideId(IdOf(side)), UnitKindId(DescriptorIdOf(unitKind)), Position(position) {}

TNetworkActionOrderArmy::TNetworkActionOrderArmy(const TTeam *side, std::int32_t armyOrder,
                                                 const Vector2 &position, float value)
    : SideId(IdOf(side)), ArmyOrder(armyOrder), Position(position), Value(value) {}

TNetworkActionSpawnFormation::TNetworkActionSpawnFormation(const TTeam *side,
                                                           std::int32_t formationValue,
                                                           const Vector3 &position)
    : SideId(IdOf(side)), FormationValue(formationValue), Position(position) {}

TNetworkActionPlayerReturningDeploiement::TNetworkActionPlayerReturningDeploiement(
    const TTeam *side)
    : SideId(IdOf(side)) {}

void TNetworkActionPlayerReturningDeploiement::Execute(INetworkActionWorld &world) {
  if (TTeam *side = ResolveSideInDeployment(world, SideId)) {
    world.GetReceivers()->PlayerReturningDeploiement(*side);
  }
}

} // namespace Qelvane::IA
