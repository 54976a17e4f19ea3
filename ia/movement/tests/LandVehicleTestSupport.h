// What the land-vehicle tests share: a collision world, a tank's movement data, a controller that
// steps the handlers with ground at height 0 and records the events each unit would receive, and
// a per-tick trace of a handler (position, heading, speed, events).
#pragma once

#include "core3d/world/ZQueryBatch.h"
#include "ia/GameType.h"
#include "ia/gameplay/MouvementHandlerLandVehicleDescriptor.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/movement/MouvementHandlerController.h"
#include "ia/movement/MouvementHandlerLandVehicle.h"
#include "ia/movement/tests/CollisionWorldTestSupport.h"
#include "ia/unit/UnitCreationParameters.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Qelvane::IA::LandVehicleTest {

// A tracked tank: 260 units/s, 100 and 200 units/s² (the data's units convert back to world
// units in the path step), a half turn in 4 s.
inline refptr<TMouvementHandlerLandVehicleDescriptor> TankDescriptor() {
  refptr<TMouvementHandlerLandVehicleDescriptor> descriptor =
      MapDataTest::NewMapData<TMouvementHandlerLandVehicleDescriptor>();
  descriptor->Maxspeed = 260.0f;
  descriptor->MaxAcceleration = 100.0f;
  descriptor->MaxDeceleration = 200.0f;
  descriptor->TempsDemiTour = 4.0f;
  descriptor->VehicleSubType = 0;
  return descriptor;
}

// The events each handler's unit received, by handler.
class TRecordingWorld : public IMouvementHandlerWorld {
public:
  void AnswerGroundBatch(TZQueryBatch &batch) override;
  bool IsUnitEventBlocked(const TMouvementHandler &) override { return false; }
  void DeliverEvents(TMouvementHandler &handler, const TMovementEventList &events) override {
    for (std::uint32_t i = 0; i < events.GetCount(); ++i) {
      Delivered[&handler].push_back(events[i]);
    }
  }
  void AfterMovement() override {}
  std::map<const TMouvementHandler *, std::vector<TMovementEvent>> Delivered;
};

// Game type 3, a collision world as the flat test map's (cells of 1600 units, slow below 100
// units/s), a controller stepping land vehicles.
class TLandVehicleScene {
public:
  explicit TLandVehicleScene(
      refptr<TMouvementHandlerLandVehicleDescriptor> descriptor = TankDescriptor())
      : PreviousGameType(GetGameType()), World(CollisionWorldTest::MakeWorld(1600.0f)),
        Descriptor(descriptor) {
    SetGameType(kGameTypeKordane);
    Controller.SetWorldServices(&Recorder);
  }
  ~TLandVehicleScene() {
    for (TMouvementHandlerLandVehicle *handler : Handlers) {
      Controller.DeactivateHandler(handler);
      Controller.DestroyModuleInstance(0, handler);
    }
    SetGameType(PreviousGameType);
  }
  TLandVehicleScene(const TLandVehicleScene &) = delete;
  TLandVehicleScene &operator=(const TLandVehicleScene &) = delete;

  // A vehicle of the scene's kind at the point, heading along x, with its order key.
  TMouvementHandlerLandVehicle &AddVehicle(const Vector2 &point, std::int32_t key,
                                           float heading = 0.0f) {
    auto *handler = static_cast<TMouvementHandlerLandVehicle *>(
        Controller.CreateHandler(Descriptor.Get(), kHandlerLandVehicle));
    TUnitCreationParameters params;
    handler->SetOwner(TModularUnitId(key), 0, params);
    handler->SetPositionAndDirection(Vector3{point.x, point.y, 0.0f}, Vector3{heading, 0.0f, 0.0f});
    TModuleActivationContext context;
    context.NetworkableId = key;
    handler->OnAddedToWorld(context);
    Controller.ActivateHandler(handler);
    Handlers.push_back(handler);
    return *handler;
  }
  // Orders the vehicle to the point (order id 1).
  static void Order(TMouvementHandlerLandVehicle &handler, const Vector2 &point) {
    handler.SetTarget(handler.CreatePositionTarget(Vector3{point.x, point.y, 0.0f}, 1, 0), false,
                      false, Vector3{point.x, point.y, 0.0f}, 1);
  }
  void Tick() { Controller.Update(); }
  const std::vector<TMovementEvent> &EventsOf(const TMouvementHandler &handler) {
    return Recorder.Delivered[&handler];
  }

  std::uint32_t PreviousGameType;
  refptr<TLandVehicleCollisionWorld> World;
  refptr<TMouvementHandlerLandVehicleDescriptor> Descriptor;
  TRecordingWorld Recorder;
  TMouvementHandlerController Controller;
  std::vector<TMouvementHandlerLandVehicle *> Handlers;
};

inline void TRecordingWorld::AnswerGroundBatch(TZQueryBatch &batch) {
  Vector3 *points = batch.GetPoints();
  for (std::uint32_t i = 0; i < batch.GetCount(); ++i) {
    points[i].z = 0.0f;
  }
}

// One line of a handler's trace: tick, position, heading and speed as exact bit patterns, then
// the events delivered in the tick.
inline std::string TraceLine(std::int32_t tick, const TMouvementHandlerLandVehicle &handler,
                             const std::vector<TMovementEvent> &events, std::size_t firstEvent) {
  const TLandVehicleState &state = handler.GetVehicleState();
  const float speed =
      std::sqrt(state.Velocity.x * state.Velocity.x + state.Velocity.y * state.Velocity.y);
  char line[160];
  std::snprintf(line, sizeof(line), "%d %a %a %a %a", tick, state.Position.x, state.Position.y,
                state.Heading, speed);
  std::string text = line;
  for (std::size_t i = firstEvent; i < events.size(); ++i) {
    std::snprintf(line, sizeof(line), " e%d:%d", events[i].Code, events[i].Value);
    text += line;
  }
  return text + "\n";
}

} // namespace Qelvane::IA::LandVehicleTest
