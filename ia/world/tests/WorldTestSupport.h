// What the world tests share: a recorder of the world's calls into its neighbours, and a world
// built for the tactical game type on the calling thread as the simulation thread.
#pragma once

#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"
#include "ia/GameType.h"
#include "ia/world/World.h"
#include "ia/world/WorldNeighbours.h"

#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA::WorldTest {

class CallLog final : public IWorldCallRecorder {
public:
  void Record(const char *call) override { Calls.push_back(call); }
  // The calls recorded since the last Take, then forgets them.
  std::vector<std::string> Take() {
    std::vector<std::string> calls;
    calls.swap(Calls);
    return calls;
  }
  std::vector<std::string> Calls;
};

// Makes the calling thread the simulation thread, sets the game type and builds a world whose
// neighbours report to the log; undone on destruction.
class WorldScope {
public:
  explicit WorldScope(std::unique_ptr<TWorldNeighbours> neighbours = nullptr,
                      std::uint32_t gameType = kGameTypeKordane) {
    SetSimulationThreadId(Platform::CurrentThreadId());
    SetGameType(gameType);
    if (neighbours == nullptr) {
      neighbours = std::make_unique<TWorldNeighbours>();
    }
    neighbours->SetRecorder(&Log);
    World = std::make_unique<TWorld>(std::move(neighbours));
  }
  ~WorldScope() {
    World.reset();
    SetSimulationThreadId(0);
    SetGameType(0);
  }
  CallLog Log;
  std::unique_ptr<TWorld> World;
};

} // namespace Qelvane::IA::WorldTest
