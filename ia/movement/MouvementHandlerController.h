// The world controller of the movement handlers. It creates every handler, keeps the inactive
// ones in one list and the active ones in one list per handler kind, and steps all active
// handlers once per update in a fixed sequence of passes: each pass runs over every handler
// before the next begins, so all handlers see each other at the same stage (moves staged in the
// collision world, ground heights answered in one batch). Handlers are stepped by ascending
// update-order key (their owners' saveable ids), which is what keeps every machine of a
// lockstep game computing the same motion.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/movement/MouvementHandler.h"
#include "ia/world/WorldController.h"

#include <cstdint>

namespace Qelvane {
class TZQueryBatch;
}

namespace Qelvane::IA {

class TMouvementHandlerDescriptor;

// What the controller asks of the world during an update. The default answers through the
// running world: ground heights from its floor, events to the units, and the passes that other
// subsystems own through the world's neighbours.
class IMouvementHandlerWorld {
public:
  virtual ~IMouvementHandlerWorld() = default;
  // Writes the ground height, rounded up to a multiple of 10, into each point's z.
  virtual void AnswerGroundBatch(TZQueryBatch &batch);
  // Whether the handler's unit must not receive its events this tick (its killed bit is set).
  virtual bool IsUnitEventBlocked(const TMouvementHandler &handler);
  // The handler's unit applies the tick's events.
  virtual void DeliverEvents(TMouvementHandler &handler, const TMovementEventList &events);
  // Step 4: the collision world's tick, when that world exists.
  virtual void TickCollisionWorld();
  // Step 13: the position-module pass (game type 3) and the world's post-movement step.
  virtual void AfterMovement();
};

class TMouvementHandlerController : public TWorldController {
public:
  TMouvementHandlerController();
  ~TMouvementHandlerController() override;

  // The world services (null: the default); not owned.
  void SetWorldServices(IMouvementHandlerWorld *world);

  // Builds the handler of the descriptor's kind, calls OnCreated, counts it and files it as
  // inactive; null (nothing counted) for a kind that builds nothing.
  TMouvementHandler *CreateHandler(const TMouvementHandlerDescriptor *descriptor,
                                   std::int32_t kind);
  // Files a handler built elsewhere as the factory's would be (OnCreated, counted, inactive).
  void AdoptHandler(TMouvementHandler *handler);

  void OnModuleActivated(TModuleInstance *instance, TModuleActivationContext &unit) override;
  void NotifyModules(std::int32_t event, std::int32_t argument) override;
  void OnModuleDeactivated(TModuleInstance *instance, TModuleActivationContext &unit) override;
  // Deferred to the end of the event pass while an update runs.
  void DestroyModuleInstance(std::int32_t ignored, TModuleInstance *instance) override;
  void UpdateModules(const TProcessModuleParameters &parameters) override;
  // One update of every pass.
  void Update();

  // Activation without a module pass (tests, restored units): as OnModuleActivated.
  void ActivateHandler(TMouvementHandler *handler);
  void DeactivateHandler(TMouvementHandler *handler);

  std::int32_t GetHandlerCount() const { return HandlerCount; }
  std::int32_t GetBatchSizeHint() const { return BatchSizeHint; }
  bool IsUpdating() const { return Updating; }
  bool IsNotifying() const { return Notifying; }
  const evector<TMouvementHandler *> &GetInactive() const { return Inactive; }
  const evector<TMouvementHandler *> &GetActive(std::int32_t kind) const {
    return Kinds[kind].Active;
  }
  const evector<TMouvementHandler *> &GetNewlyActivated(std::int32_t kind) const {
    return Kinds[kind].NewlyActivated;
  }

private:
  struct TKindList {
    std::int32_t Kind = 0;
    evector<TMouvementHandler *> Active;
    evector<TMouvementHandler *> NewlyActivated;
  };

  template <class Visit> void ForEachActive(Visit &&visit);
  void DestroyNow(TMouvementHandler *handler);

  evector<TMouvementHandler *> Inactive;
  TKindList Kinds[kHandlerKindCount];
  evector<TMouvementHandler *> DeferredDestructions;
  std::int32_t HandlerCount = 0;
  std::int32_t BatchSizeHint = 0;
  bool Updating = false;
  bool Notifying = false;
  IMouvementHandlerWorld *World = nullptr;
};

// The handler of a kind: land vehicle, barycentre and corpse; null for the kinds built
// elsewhere or for an unknown kind.
TMouvementHandler *CreateMouvementHandler(const TMouvementHandlerDescriptor *descriptor,
                                          std::int32_t kind);

} // namespace Qelvane::IA
