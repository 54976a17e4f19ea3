#include "ia/orders/NetworkActionsProduction.h"

#include "ia/modular/ModularUnitDescriptor.h"
#include "ia/Team.h"

#include <algorithm>

namespace Qelvane::IA {

namespace {
template <class L, class T> void CopyIntoCommandList(L &list, std::span<const T> values) {
  list.Reserve(static_cast<std::uint32_t>(values.size()));
  for (const T &value : values) {
    list.push_back(value);
  }
}

const TModularUnitDescriptor *FindCommandDescriptor(std::int32_t descriptorId) {
  return TModularUnitDescriptor::FindById(static_cast<std::uint32_t>(descriptorId));
}
} // namespace

TNetworkActionLaunchFumigene::TNetworkActionLaunchFumigene(const TTeam *side,
                                                           const Vector3 &position,
                                                           std::int32_t smokeKind,
                                                           const TQelStringWide &text)
    : SideId(IdOf(side)), Position(position), SmokeKind(smokeKind),
      Text(text.length() <= kWideTextMaxLength ? text
                                               : TQelStringWide(text.c_str(), kWideTextMaxLength)) {}

void TNetworkActionLaunchFumigene::Execute(INetworkActionWorld &world) {
  const TQelStringWide text = Text;
  TTeam *side = ResolveSide(world, SideId);
  if (INetworkActionReceivers *receivers = world.GetReceivers()) {
    receivers->Recv_LaunchFumigene(side, Position, SmokeKind, text);
  }
}

TNetworkActionCancelFumigene::TNetworkActionCancelFumigene(const TTeam *side,
                                                           std::int32_t smokeNumber)
    : SideId(IdOf(side)), SmokeNumber(smokeNumber) {}

void TNetworkActionCancelFumigene::Execute(INetworkActionWorld &world) {
  TTeam *side = ResolveSide(world, SideId);
  if (INetworkActionReceivers *receivers = world.GetReceivers()) {
    receivers->Recv_CancelFumigene(side, SmokeNumber);
  }
}

TNetworkActionAnnuleProduction::TNetworkActionAnnuleProduction(const TTeam *side,
                                                               std::int32_t productionId,
                                                               std::int32_t productionLine)
    : SideId(IdOf(side)), ProductionId(productionId), ProductionLine(productionLine) {}

void TNetworkActionAnnuleProduction::Execute(INetworkActionWorld &world) {
  TTeam *side = ResolveSide(world, SideId);
  if (INetworkActionReceivers *receivers = world.GetReceivers()) {
    receivers->Recv_AnnuleProduction(side, ProductionId, ProductionLine);
  }
}

TNetworkActionChangeProduction::TNetworkActionChangeProduction(
    const TTeam *side, std::span<const std::int32_t> productionIds,
    std::span<const std::int32_t> productionLines, std::span<const TPlacementRequest> first,
    std::span<const TPlacementRequest> second, std::span<const float> values,
    const TModularUnitInstance *unit)
    : SideId(IdOf(side)), Unit(TNetworkUnitReference::Of(unit)) {
  CopyIntoCommandList(ProductionIds, productionIds);
  CopyIntoCommandList(ProductionLines, productionLines);
  CopyIntoCommandList(First, first);
  CopyIntoCommandList(Second, second);
  CopyIntoCommandList(Values, values);
}

void TNetworkActionChangeProduction::Execute(INetworkActionWorld &world) {
  TModularUnitInstance *unit = ResolveUnit(world, Unit);
  TTeam *side = ResolveSide(world, SideId);
  if (INetworkActionReceivers *receivers = world.GetReceivers()) {
    receivers->Recv_ChangeProduction(side, ProductionIds, ProductionLines, First, Second, Values,
                                     unit);
  }
}

TNetworkActionProductionUnite::TNetworkActionProductionUnite(
    const TTeam *side, const TModularUnitDescriptor *unitKind, std::int32_t reservation,
    std::int32_t count, std::span<const TPlacementRequest> placements, std::uint8_t flag,
    const TModularUnitInstance *producer, std::int32_t value,
    const TModularUnitDescriptor *secondUnitKind, std::span<const std::int32_t> values,
    std::int32_t phaseType)
    : SideId(IdOf(side)), UnitKindId(DescriptorIdOf(unitKind)), Reservation(reservation),
      Count(count), Flag(flag), Producer(TNetworkUnitReference::Of(producer)), Value(value),
      SecondUnitKindId(DescriptorIdOf(secondUnitKind)), PhaseType(phaseType) {
  CopyIntoCommandList(Placements, placements);
  CopyIntoCommandList(Values, values);
}

void TNetworkActionProductionUnite::Execute(INetworkActionWorld &world) {
  const TModularUnitDescriptor *secondUnitKind = FindCommandDescriptor(SecondUnitKindId);
  TModularUnitInstance *producer = ResolveUnit(world, Producer);
  const TModularUnitDescriptor *unitKind = FindCommandDescriptor(UnitKindId);
  TTeam *side = ResolveSide(world, SideId);
  if (INetworkActionReceivers *receivers = world.GetReceivers()) {
    receivers->Recv_ProductionUnite(side, unitKind, Reservation, Count, Placements, Flag, producer,
                                    Value, secondUnitKind, Values, PhaseType);
  }
}

TNetworkActionProductionBatiment::TNetworkActionProductionBatiment(
    const TTeam *side, const TModularUnitDescriptor *buildingKind, std::int32_t reservation,
    const Vector3 &position, float angle, const TModularUnitInstance *unit, std::uint8_t flag,
    std::int32_t value)
    : SideId(IdOf(side)), BuildingKindId(DescriptorIdOf(buildingKind)), Reservation(reservation),
      Position(position), Angle(angle), Unit(TNetworkUnitReference::Of(unit)), Flag(flag),
      Value(value) {}

void TNetworkActionProductionBatiment::Execute(INetworkActionWorld &world) {
  const TModularUnitDescriptor *buildingKind = FindCommandDescriptor(BuildingKindId);
  TTeam *side = ResolveSide(world, SideId);
  TModularUnitInstance *unit = ResolveUnit(world, Unit);
  if (INetworkActionReceivers *receivers = world.GetReceivers()) {
    receivers->Recv_ProductionBatiment(side, buildingKind, Reservation, Position, Angle, unit, Flag,
                                       Value);
  }
}

TNetworkActionProductionTechno::TNetworkActionProductionTechno(
    const TTeam *side, const TModularUnitDescriptor *technology, std::int32_t reservation)
    : SideId(IdOf(side)), TechnologyId(DescriptorIdOf(technology)), Reservation(reservation) {}

void TNetworkActionProductionTechno::Execute(INetworkActionWorld &world) {
  const TModularUnitDescriptor *technology = FindCommandDescriptor(TechnologyId);
  TTeam *side = ResolveSide(world, SideId);
  if (INetworkActionReceivers *receivers = world.GetReceivers()) {
    receivers->Recv_ProductionTechno(side, technology, Reservation);
  }
}

} // namespace Qelvane::IA
