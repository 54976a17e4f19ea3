#include "ia/orders/NetworkAction.h"

#include "ia/modular/ModularUnitDescriptor.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/Team.h"
#include "ia/data/SaveableDatabase.h"
#include "ia/orders/NetworkActionsProduction.h"
#include "ia/orders/NetworkActionsSettlement.h"
#include "ia/orders/NetworkActionsSide.h"
#include "ia/orders/NetworkActionsUnits.h"

#include <array>

namespace Qelvane::IA {

namespace {

bool NetworkActionDebugDumpState = false;

using TNetworkActionReader = std::unique_ptr<TNetworkAction> (*)(Network::INetworkPacketReader &);

template <class... A> constexpr std::array<TNetworkActionReader, 256> MakeNetworkActionReaders() {
  std::array<TNetworkActionReader, 256> readers{};
  ((readers[A::kType] = &A::ReadFields), ...);
  return readers;
}

// The reader of each type byte; null for the bytes that name no command.
constexpr std::array<TNetworkActionReader, 256> kNetworkActionReaders = MakeNetworkActionReaders<
    TNetworkActionSurrender, TNetworkActionCommitOptionPlayer, TNetworkActionStop,
    TNetworkActionCreateGroup, TNetworkActionGiveOrderStandard, TNetworkActionChooseBluffCard,
    TNetworkActionLaunchFumigene, TNetworkActionCancelFumigene, TNetworkActionSetWaitingFlag,
    TNetworkActionAnnuleProduction, TNetworkActionChangeProduction, TNetworkActionProductionUnite,
    TNetworkActionProductionBatiment, TNetworkActionProductionTechno, TNetworkActionItemFinished,
    TNetworkActionPlayerReadyDuringDeploiement, TNetworkActionKill, TNetworkActionAddMaterial,
    TNetworkActionSpawnUnit, TNetworkActionConnectAgglos, TNetworkActionRegroupAgglos,
    TNetworkActionAddBuilding, TNetworkActionUpgradeAgglo, TNetworkActionCollectResource,
    TNetworkActionOrderArmy, TNetworkActionCreateArmy, TNetworkActionSpawnFormation,
    TNetworkActionDeactivateWeapon, TNetworkActionChangeAltitude,
    TNetworkActionPlayerReturningDeploiement>();

TNetworkUnitReference NetworkUnitReferenceOf(const TModularUnitInstance *unit, bool withKind) {
  if (unit == nullptr || !unit->IsAlive()) {
    return {};
  }
  return {unit->GetObjectId(),
          withKind ? TNetworkAction::DescriptorIdOf(unit->GetDescriptor()) : 0};
}

void AppendNetworkUnitReferences(TResolvedUnitList &units, TNetworkUnitReferenceList &references,
                                 bool withKind) {
  TResolvedUnitList::TIterator it(units);
  while (it.Next()) {
    references.push_back(NetworkUnitReferenceOf(it.Get(), withKind));
  }
}

} // namespace

TNetworkUnitReference TNetworkUnitReference::Of(const TModularUnitInstance *unit) {
  return NetworkUnitReferenceOf(unit, true);
}

TNetworkUnitReference TNetworkUnitReference::IdOf(const TModularUnitInstance *unit) {
  return NetworkUnitReferenceOf(unit, false);
}

bool GetDebugDumpState() { return NetworkActionDebugDumpState; }

void SetDebugDumpState(bool state) { NetworkActionDebugDumpState = state; }

std::unique_ptr<TNetworkAction> TNetworkAction::Read(Network::INetworkPacketReader &reader) {
  std::uint8_t type = 0;
  if (!reader.Read(&type, 1)) {
    return nullptr;
  }
  const TNetworkActionReader read = kNetworkActionReaders[type];
  return read != nullptr ? read(reader) : nullptr;
}

void TNetworkAction::ExecuteCounted(TNetworkAction &action, INetworkActionWorld &world,
                                    TTeam *side) {
  if (side != nullptr && action.IsUnitCommand() &&
      world.GetCurrentPhaseKind() != kDeploymentPhaseKind) {
    world.CountUnitCommand(*side);
  }
  action.Execute(world);
}

std::int32_t TNetworkAction::IdOf(const TAbstractSaveable *object) {
  return object != nullptr ? object->GetObjectId() : 0;
}

std::int32_t TNetworkAction::DescriptorIdOf(const TModularUnitDescriptor *descriptor) {
  return static_cast<std::int32_t>(TModularUnitDescriptor::GetDescriptorId(descriptor));
}

TAbstractSaveable *TNetworkAction::ResolveObject(INetworkActionWorld &world,
                                                 std::int32_t objectId) {
  const TSaveableDatabase *database = world.GetNetworkableDatabase();
  return database != nullptr ? database->Find(objectId) : nullptr;
}

TTeam *TNetworkAction::ResolveSide(INetworkActionWorld &world, std::int32_t sideId) {
  return dynamic_cast<TTeam *>(ResolveObject(world, sideId));
}

TModularUnitInstance *TNetworkAction::ResolveUnit(INetworkActionWorld &world,
                                                  const TNetworkUnitReference &reference) {
  if (reference.ObjectId == 0) {
    return nullptr;
  }
  auto *unit = dynamic_cast<TModularUnitInstance *>(ResolveObject(world, reference.ObjectId));
  if (unit == nullptr) {
    return nullptr;
  }
  const TModularUnitDescriptor *expected =
      TModularUnitDescriptor::FindById(static_cast<std::uint32_t>(reference.DescriptorId));
  if (unit->GetDescriptor() != expected) {
    SetDebugDumpState(true);
    return nullptr;
  }
  return unit;
}

void TNetworkAction::ResolveUnitList(INetworkActionWorld &world,
                                     const TNetworkUnitReferenceList &list,
                                     TResolvedUnitList &units) {
  for (const TNetworkUnitReference &reference : list) {
    if (TModularUnitInstance *unit = ResolveUnit(world, reference)) {
      units.Add(unit);
    }
  }
}

evector<std::int32_t> TNetworkAction::UnitIdsOf(const TNetworkUnitReferenceList &list) {
  evector<std::int32_t> ids;
  ids.Reserve(list.size());
  for (const TNetworkUnitReference &reference : list) {
    ids.push_back(reference.ObjectId);
  }
  return ids;
}

void TNetworkAction::MakeUnitReferences(TResolvedUnitList &units,
                                        TNetworkUnitReferenceList &references) {
  AppendNetworkUnitReferences(units, references, true);
}

void TNetworkAction::MakeUnitIdReferences(TResolvedUnitList &units,
                                          TNetworkUnitReferenceList &references) {
  AppendNetworkUnitReferences(units, references, false);
}

void TNetworkAction::MakeIdReferences(std::span<const std::int32_t> ids,
                                      TNetworkUnitReferenceList &references) {
  references.Reserve(references.size() + static_cast<std::uint32_t>(ids.size()));
  for (std::int32_t id : ids) {
    references.push_back({id, 0});
  }
}

} // namespace Qelvane::IA
