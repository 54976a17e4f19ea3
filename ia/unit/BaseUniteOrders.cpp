// The base unit's order entry, its state-machine events and the movement handler's events.
#include "ia/unit/BaseUnite.h"
#include "ia/unit/BaseUniteFlags.h"

#include "core/commandbuffers/DeferredFunctionCall.h"
#include "ia/GameType.h"
#include "ia/data/PackSignauxBufferisation.h"
#include "ia/Team.h"
#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/unit/MovementEventList.h"
#include "ia/world/SimulationThreadCalls.h"

#include <memory>

namespace Qelvane::IA {
namespace {

// Gameplay signals the order entry emits.
constexpr auto kGameplayStopped = EPackSignaux_GameplayUnite::Signal4;
constexpr auto kGameplayOrderChanged = EPackSignaux_GameplayUnite::Signal6;

// Movement event codes and the state-machine event kinds they become.
constexpr std::int32_t kMoveStopped = 0;
constexpr std::int32_t kMoveStarted = 1;
constexpr std::int32_t kMoveWaypoint = 2;
constexpr std::int32_t kMoveEndFirst = 3;
constexpr std::int32_t kMoveEndLast = 5;
constexpr std::int32_t kEventKindWaypoint = 1;
constexpr std::int32_t kEventKindEnd = 2;

// An event carried from another thread, on the simulation thread: a unit with a handle is found
// again through it, so that an event for a unit that died meanwhile goes nowhere; a unit without
// a handle is taken as given.
void DeliverCarriedStateMachineEvent(TModularUnitId id, TBaseUnite *unit, std::int32_t kind,
                                     std::unique_ptr<TStateMachineEventParameters> &parameters) {
  if (id.IsValid() && id.GetUnit() != static_cast<TModularUnitInstance *>(unit)) {
    return;
  }
  unit->SendStateMachineEvent(kind, parameters.get());
}

void PostNextTick(const TIAUnitStateMachineEventMessage &message) {
  if (TMaskorrMessageDispatcher *dispatcher = TMaskorrMessageDispatcher::GetInstance()) {
    dispatcher->Post(message, true);
  }
}

} // namespace

void TBaseUnite::SetCurrentOrder(std::int32_t orderType, const Vector3 &position,
                                 TBaseUnite *target, const TOrderParams &params,
                                 std::int32_t mode) {
  GiveOrder(orderType, position, target != nullptr ? target->GetId() : TModularUnitId(), params,
            mode);
}

void TBaseUnite::GiveOrder(std::int32_t orderType, const Vector3 &position,
                           TModularUnitId targetId, const TOrderParams &params, std::int32_t mode) {
  if (StateMachine == nullptr) {
    return;
  }
  if (IsKordane()) {
    const TUnitOrder *current = StateMachine->GetCurrentOrder();
    if (current != nullptr && current->Type == TOrderType::Rout &&
        orderType != TOrderType::StandBy) {
      return;
    }
  }
  OrderByte1 = false;
  OrderByte2 = false;
  if (orderType == TOrderType::DoNothing) {
    OrderPosition = GetPosition3D();
    StateMachine->DropOrder();
    EmitGameplaySignal(GameplaySignals, kGameplayOrderChanged, this);
    return;
  }
  if (orderType == TOrderType::Stop && !Flags.Test(UnitFlag::kStop)) {
    CurrentOrderType = TOrderType::Stop;
    OrderPosition = GetPosition3D();
    TBaseUniteNeighbours::Get().Presentation("GroupOrderManager.Leave", *this);
    StateMachine->GiveOrder(TOrderType::DoNothing, position, targetId, params, mode);
    EmitGameplaySignal(GameplaySignals, kGameplayStopped, this);
    if (MouvementHandler != nullptr && MouvementHandler->IsActive() && !Flags.Test(UnitFlag::kAircraft)) {
      const std::int32_t kind = MouvementHandler->GetKind();
      if (kind == IUnitMovementHandler::kLandVehicle || kind == IUnitMovementHandler::kHelicopter) {
        Vector3 pathPosition{};
        if (MouvementHandler->ReplacePathByStandingTarget(pathPosition)) {
          OrderPosition = pathPosition;
        }
      } else {
        MouvementHandler->Stop();
      }
    }
    TBaseUniteNeighbours::Get().Presentation("Gameplay.Stopped", *this);
    // StateMachine may have been dropped by a listener of the stop.
    PostOrderChanged();
    EmitGameplaySignal(GameplaySignals, kGameplayOrderChanged, this);
    return;
  }
  if (Flags.Test(UnitFlag::kStop) &&
      (orderType == TOrderType::Stop || orderType == TOrderType::Replier)) {
    TBaseUniteNeighbours::Get().Presentation("GroupOrderManager.Leave", *this);
    if (orderType == TOrderType::Stop &&
        !TBaseUniteNeighbours::Get().TeamAcceptsStops(Team)) {
      return;
    }
  }
  CurrentOrderType = orderType;
  StateMachine->GiveOrder(orderType, position, targetId, params, mode);
  PostOrderChanged();
}

const TUnitOrder *TBaseUnite::GetCurrentOrder() const {
  return StateMachine != nullptr ? StateMachine->GetCurrentOrder() : nullptr;
}

bool TBaseUnite::IsCapturing(const TBaseUnite *object) const {
  const TUnitOrder *order = GetCurrentOrder();
  return order != nullptr && object != nullptr && order->Type == TOrderType::Capture &&
         order->Target == object->GetId();
}

void TBaseUnite::PostOrderChanged() {
  const TUnitOrder *order = GetCurrentOrder();
  const TStateMachineEventParameters_OrderChanged parameters(
      order != nullptr ? order->Type : CurrentOrderType);
  SendStateMachineEvent(kEventOrderChanged, &parameters);
}

void TBaseUnite::DispatchEventNow(std::int32_t kind,
                                  const TStateMachineEventParameters *parameters) {
  if (StateMachine != nullptr) {
    StateMachine->DispatchEvent(kind, parameters);
  }
}

void TBaseUnite::SendStateMachineEvent(std::int32_t kind,
                                       const TStateMachineEventParameters *parameters) {
  if (IsOnSimulationThread()) {
    DispatchEventNow(kind, parameters);
    return;
  }
  // The carried call owns its copy of the parameters: the caller's record may be gone by then,
  // and a call deleted unrun frees it too.
  std::unique_ptr<TStateMachineEventParameters> copy(
      parameters != nullptr ? parameters->Clone() : nullptr);
  RunOnSimulationThread(CreateDeferredCall("TBaseUnite::SendStateMachineEvent",
                                           &DeliverCarriedStateMachineEvent, GetId(), this, kind,
                                           std::move(copy)));
}

void TBaseUnite::ProcessMovementEvents(const TMovementEventList &events) {
  for (std::uint32_t i = 0; i < events.GetCount(); ++i) {
    const TMovementEvent &event = events[i];
    switch (event.Code) {
    case kMoveStopped:
      TBaseUniteNeighbours::Get().Presentation("MovementFx.Stopped", *this);
      Moving = false;
      EmitSignal(EPackSignaux_BaseUnite::Signal11);
      break;
    case kMoveStarted:
      TBaseUniteNeighbours::Get().Presentation("MovementFx.Started", *this);
      Moving = true;
      EmitSignal(EPackSignaux_BaseUnite::Signal12);
      break;
    case kMoveWaypoint: {
      TIAUnitStateMachineEventMessage message;
      message.Unit = GetId();
      message.EventCode = kEventKindWaypoint;
      message.Value = event.Value;
      message.Flag = 0;
      PostNextTick(message);
      break;
    }
    default:
      if (event.Code >= kMoveEndFirst && event.Code <= kMoveEndLast) {
        TIAUnitStateMachineEventMessage message;
        message.Unit = GetId();
        message.EventCode = kEventKindEnd;
        message.Value = event.Value;
        message.Flag = event.Code == kMoveEndLast ? 1 : 0;
        PostNextTick(message);
        EmitSignal(EPackSignaux_BaseUnite::Signal9);
      }
      break;
    }
  }
}

bool TBaseUnite::IsMoving() const {
  return MouvementHandler != nullptr ? MouvementHandler->IsMoving() : Moving;
}

} // namespace Qelvane::IA
