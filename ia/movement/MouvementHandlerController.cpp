#include "ia/movement/MouvementHandlerController.h"

#include "core3d/world/ZQueryBatchForIA.h"
#include "ia/GameType.h"
#include "ia/data/PackSignauxBufferisation.h"
#include "ia/movement/LandVehicleCollisionWorld.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/World.h"

#include <algorithm>
#include <memory>

namespace Qelvane::IA {
namespace {

bool EraseBySwap(evector<TMouvementHandler *> &list, TMouvementHandler *handler) {
  for (std::uint32_t i = 0; i < list.size(); ++i) {
    if (list[i] == handler) {
      list[i] = list[list.size() - 1];
      list.pop_back();
      return true;
    }
  }
  return false;
}

bool EraseKeepingOrder(evector<TMouvementHandler *> &list, TMouvementHandler *handler) {
  for (std::uint32_t i = 0; i < list.size(); ++i) {
    if (list[i] == handler) {
      for (std::uint32_t j = i + 1; j < list.size(); ++j) {
        list[j - 1] = list[j];
      }
      list.pop_back();
      return true;
    }
  }
  return false;
}

void SortByUpdateOrder(evector<TMouvementHandler *> &list) {
  // Keys are distinct saveable ids; the stable sort also keeps ties in a fixed order.
  std::stable_sort(list.begin(), list.end(), [](const TMouvementHandler *a,
                                                const TMouvementHandler *b) {
    return a->GetUpdateOrderKey() < b->GetUpdateOrderKey();
  });
}

bool IsHandlerKind(std::int32_t kind) { return kind >= 0 && kind < kHandlerKindCount; }

IMouvementHandlerWorld &DefaultMouvementWorld() {
  static IMouvementHandlerWorld world;
  return world;
}

} // namespace

void IMouvementHandlerWorld::AnswerGroundBatch(TZQueryBatch &batch) {
  TWorld *world = TWorld::GetInstance();
  Vector3 *points = batch.GetPoints();
  for (std::uint32_t i = 0; i < batch.GetCount(); ++i) {
    points[i].z = world != nullptr ? world->GetAltitude(points[i], true) : 0.0f;
  }
}

bool IMouvementHandlerWorld::IsUnitEventBlocked(const TMouvementHandler &handler) {
  const TBaseUnite *unit = handler.GetUnit();
  return unit != nullptr && unit->IsKilled();
}

void IMouvementHandlerWorld::DeliverEvents(TMouvementHandler &handler,
                                           const TMovementEventList &events) {
  if (TBaseUnite *unit = handler.GetUnit()) {
    unit->ProcessMovementEvents(events);
  }
}

void IMouvementHandlerWorld::TickCollisionWorld() {
  if (TLandVehicleCollisionWorld *collisions = TLandVehicleCollisionWorld::GetInstance()) {
    collisions->Tick();
  }
}

void IMouvementHandlerWorld::AfterMovement() {
  TWorld *world = TWorld::GetInstance();
  if (world == nullptr) {
    return;
  }
  if (IsKordane()) {
    world->GetNeighbours().RunUpdaterPass("PositionModulePass");
  }
  world->GetNeighbours().RunUpdaterPass("PostMovementStep");
}

TMouvementHandlerController::TMouvementHandlerController() {
  for (std::int32_t kind = 0; kind < kHandlerKindCount; ++kind) {
    Kinds[kind].Kind = kind;
  }
}

TMouvementHandlerController::~TMouvementHandlerController() = default;

void TMouvementHandlerController::SetWorldServices(IMouvementHandlerWorld *world) {
  World = world;
}

TMouvementHandler *
TMouvementHandlerController::CreateHandler(const TMouvementHandlerDescriptor *descriptor,
                                           std::int32_t kind) {
  TMouvementHandler *handler = CreateMouvementHandler(descriptor, kind);
  if (handler != nullptr) {
    AdoptHandler(handler);
  }
  return handler;
}

void TMouvementHandlerController::AdoptHandler(TMouvementHandler *handler) {
  handler->OnCreated();
  ++HandlerCount;
  Inactive.push_back(handler);
}

void TMouvementHandlerController::OnModuleActivated(TModuleInstance *instance,
                                                    TModuleActivationContext &unit) {
  (void)unit;
  if (auto *handler = dynamic_cast<TMouvementHandler *>(instance)) {
    ActivateHandler(handler);
  }
}

void TMouvementHandlerController::ActivateHandler(TMouvementHandler *handler) {
  EraseBySwap(Inactive, handler);
  const std::int32_t kind = handler->GetHandlerKind();
  if (IsHandlerKind(kind)) {
    Kinds[kind].NewlyActivated.push_back(handler);
  }
}

void TMouvementHandlerController::OnModuleDeactivated(TModuleInstance *instance,
                                                      TModuleActivationContext &unit) {
  (void)unit;
  if (auto *handler = dynamic_cast<TMouvementHandler *>(instance)) {
    DeactivateHandler(handler);
  }
}

void TMouvementHandlerController::DeactivateHandler(TMouvementHandler *handler) {
  Inactive.push_back(handler);
  const std::int32_t kind = handler->GetHandlerKind();
  if (!IsHandlerKind(kind)) {
    return;
  }
  // The active list keeps its order: it stays sorted for the steps still to come.
  if (!EraseKeepingOrder(Kinds[kind].Active, handler)) {
    EraseKeepingOrder(Kinds[kind].NewlyActivated, handler);
  }
}

void TMouvementHandlerController::NotifyModules(std::int32_t event, std::int32_t argument) {
  Notifying = true;
  for (std::uint32_t i = 0; i < Inactive.size(); ++i) {
    Inactive[i]->OnKillableRemoved(event, argument);
  }
  ForEachActive([&](TMouvementHandler &handler) { handler.OnKillableRemoved(event, argument); });
  Notifying = false;
}

void TMouvementHandlerController::DestroyModuleInstance(std::int32_t ignored,
                                                        TModuleInstance *instance) {
  (void)ignored;
  auto *handler = dynamic_cast<TMouvementHandler *>(instance);
  if (handler == nullptr) {
    TWorldController::DestroyModuleInstance(ignored, instance);
    return;
  }
  if (Updating) {
    DeferredDestructions.push_back(handler);
    return;
  }
  DestroyNow(handler);
}

void TMouvementHandlerController::DestroyNow(TMouvementHandler *handler) {
  handler->OnDiscarded();
  EraseBySwap(Inactive, handler);
  // A unit deactivates its handler first; one destroyed while still listed must not stay there
  // to be stepped after it is gone.
  const std::int32_t kind = handler->GetHandlerKind();
  if (IsHandlerKind(kind)) {
    EraseKeepingOrder(Kinds[kind].Active, handler);
    EraseKeepingOrder(Kinds[kind].NewlyActivated, handler);
  }
  delete handler;
  --HandlerCount;
}

template <class Visit> void TMouvementHandlerController::ForEachActive(Visit &&visit) {
  for (TKindList &kind : Kinds) {
    for (std::uint32_t i = 0; i < kind.Active.size(); ++i) {
      visit(*kind.Active[i]);
    }
  }
}

void TMouvementHandlerController::UpdateModules(const TProcessModuleParameters &parameters) {
  (void)parameters;
  Update();
}

void TMouvementHandlerController::Update() {
  IMouvementHandlerWorld &world = World != nullptr ? *World : DefaultMouvementWorld();
  Updating = true;
  // Heap-held: the batch's in-place points make it too large for the stack of deep call chains.
  auto batch = std::make_unique<TZQueryBatchForIA>();
  // 1-2: the handlers activated since the last update join their lists in key order.
  for (TKindList &kind : Kinds) {
    if (kind.NewlyActivated.empty()) {
      continue;
    }
    SortByUpdateOrder(kind.NewlyActivated);
    for (TMouvementHandler *handler : kind.NewlyActivated) {
      handler->OnJoinedActiveList(handler->GetData());
      kind.Active.push_back(handler);
    }
    kind.NewlyActivated.ClearKeepingStorage();
    SortByUpdateOrder(kind.Active);
  }
  // 3-5: motion, the collision world, obstacle avoidance.
  ForEachActive([](TMouvementHandler &handler) {
    std::uint8_t flag = 0;
    handler.Step(flag);
  });
  world.TickCollisionWorld();
  ForEachActive([&](TMouvementHandler &handler) {
    handler.AvoidObstacles(handler.GetData(), *batch);
  });
  // 6-7: one ground batch for the avoidance pass, then the movement step.
  std::int32_t batchSize = 0;
  if (batch->GetCount() > 0) {
    batchSize = static_cast<std::int32_t>(batch->GetCount());
    world.AnswerGroundBatch(*batch);
  }
  ForEachActive([&](TMouvementHandler &handler) {
    handler.StepMovement(handler.GetData().Keyframes, *batch);
  });
  // 8: every handler commits into its own event list.
  evector<TMovementEventList> events;
  evector<TMouvementHandler *> committed;
  std::uint32_t activeCount = 0;
  for (const TKindList &kind : Kinds) {
    activeCount += kind.Active.size();
  }
  events.Reserve(activeCount);
  committed.Reserve(activeCount);
  ForEachActive([&](TMouvementHandler &handler) {
    events.emplace_back();
    committed.push_back(&handler);
    handler.CommitData(events.back());
  });
  // 9: the units receive their events; signals wait for the end of the pass.
  {
    TPack_Signaux_Bufferisation scope;
    for (std::uint32_t i = 0; i < committed.size(); ++i) {
      if (!world.IsUnitEventBlocked(*committed[i])) {
        world.DeliverEvents(*committed[i], events[i]);
      }
    }
  }
  // 10: destructions asked for during the update.
  for (TMouvementHandler *handler : DeferredDestructions) {
    DestroyNow(handler);
  }
  DeferredDestructions.ClearKeepingStorage();
  events.Clear();
  // 11: the ground under every handler's committed position.
  batch->Clear();
  ForEachActive([&](TMouvementHandler &handler) { handler.RequestGroundHeight(*batch); });
  batchSize = std::max(batchSize, static_cast<std::int32_t>(batch->GetCount()));
  if (batch->GetCount() > 0) {
    world.AnswerGroundBatch(*batch);
  }
  ForEachActive([&](TMouvementHandler &handler) { handler.ReadGroundHeight(*batch); });
  // 12-14: publish, the passes after movement, the hint for the next batch.
  ForEachActive([](TMouvementHandler &handler) { handler.PublishToUnit(); });
  world.AfterMovement();
  BatchSizeHint = batchSize;
  Updating = false;
}

} // namespace Qelvane::IA
