#include "ia/gameflow/NativeGameFlow.h"

#include "ia/GameType.h"
#include "ia/world/NetworkActionManager.h"
#include "ia/world/World.h"
#include "ia/world/WorldTickEnd.h"

#include <algorithm>

namespace Qelvane::IA {
namespace {

// The tick in the precision real time is gathered in; a frame that brings the gathered time
// within this much of a whole tick counts the tick (float frame lengths do not add up exactly).
constexpr double kFlowTickSeconds = double(TWorld::kTickSeconds);
constexpr double kFlowTickSlack = 1e-6;

// The queue the flow creates, null when one exists already.
TSynchronisationQueue *OpenFlowQueue(TSynchronisationTimeSource &timeSource) {
  if (TSynchronisationQueue::GetInstance() != nullptr) {
    return nullptr;
  }
  TSynchronisationQueue *queue = TSynchronisationQueue::CreateQueue(TWorld::kTickSeconds);
  queue->SetTimeSource(&timeSource);
  return queue;
}

// The world of the flow: its tick is followed by the per-tick update and the end of the tick, as
// a script world's tick is, so that whoever calls the world's tick (the flow, the command
// manager) runs the whole of it.
class TNativeFlowWorld final : public TWorld {
public:
  using TWorld::TWorld;
  void OnTimer() override {
    TWorld::OnTimer();
    OnTimerKillableWithTimers();
    WorldTickEnd();
  }
};

std::unique_ptr<TWorld> CreateFlowWorld(std::unique_ptr<TWorldNeighbours> neighbours) {
  SetGameType(kGameTypeKordane);
  return std::make_unique<TNativeFlowWorld>(std::move(neighbours));
}

} // namespace

TNativeGameFlow::TNativeGameFlow(std::uint64_t seed, std::unique_ptr<TWorldNeighbours> neighbours)
    : OwnedQueue(OpenFlowQueue(TimeSource)),
      World(CreateFlowWorld(std::move(neighbours))), Sides{TTeam(kFirstSide), TTeam(kSecondSide)},
      SpecialSides{TTeam(kSurrenderedSide), TTeam(kNeutralSide), TTeam(kEnemyWithAllSide),
                   TTeam(kAlliedWithAllSide)} {
  World->SetSeed(seed);
  for (std::int32_t i = 0; i < 2; ++i) {
    Sides[i].SetCoalition(i + 1);
    Sides[i].SetColourIndex(i);
    Sides[i].SetState(TTeam::kStateActive);
    World->AddCamp(&Sides[i]);
  }
  World->SetCampSurrended(&SpecialSides[0]);
  World->SetCampNeutre(&SpecialSides[1]);
  World->SetCampEnemyWithAll(&SpecialSides[2]);
  World->SetCampAlliedWithAll(&SpecialSides[3]);
  World->SetCampDuJoueur(&Sides[0]);
}

TNativeGameFlow::~TNativeGameFlow() {
  World.reset();
  if (OwnedQueue != nullptr) {
    // Shutdown order of the queue: both lists closed, the main side drains, then the queue goes.
    OwnedQueue->Close3DList();
    OwnedQueue->CloseIAList();
    OwnedQueue->DrainFrom3D();
    delete OwnedQueue;
  }
}

std::uint32_t TNativeGameFlow::Frame(float seconds, const std::function<void()> &afterTick) {
  World->OnTimerRealtime(seconds);
  TimeSource.Now += seconds;
  PendingSeconds += seconds;
  std::uint32_t ticks = 0;
  while (PendingSeconds + kFlowTickSlack >= kFlowTickSeconds) {
    PendingSeconds -= kFlowTickSeconds;
    Tick();
    ++ticks;
    if (afterTick) {
      afterTick();
    }
  }
  return ticks;
}

void TNativeGameFlow::Tick() {
  World->SetAllowDeterministicCode(true);
  World->OnTimer();
  World->SetAllowDeterministicCode(false);
  HandOver();
}

std::uint32_t TNativeGameFlow::ManagedFrame(TNetworkActionManager &manager, float seconds,
                                            const std::function<void()> &afterTick) {
  TimeSource.Now += seconds;
  const std::int32_t before = World->GetTimeDeterministe();
  manager.OnTimer(seconds);
  HandOver();
  if (World->GetTimeDeterministe() == before) {
    return 0;
  }
  if (afterTick) {
    afterTick();
  }
  return 1;
}

void TNativeGameFlow::HandOver() {
  TSynchronisationQueue *queue = TSynchronisationQueue::GetInstance();
  if (queue == nullptr) {
    return;
  }
  // The main side goes first, then the simulation executes what it posted, and the main side's
  // next turn receives and deletes it.
  ++FrameCount;
  queue->SynchroniseFrom3D({FrameCount, TimeSource.Now}, false);
  queue->SynchroniseFromIA(false);
  queue->SynchroniseFrom3D({FrameCount, TimeSource.Now}, false);
  queue->SynchroniseFromIA(false);
  MostPendingItems = std::max(MostPendingItems, queue->ListForIA().GetPostedCount() +
                                                    queue->ListFor3D().GetPostedCount());
}

} // namespace Qelvane::IA
