// A battle for lockstep tests: the native game flow with its world and queue, an optional
// match-making session, a command manager fed by a scripted event source, and helpers that build
// and inspect commands.
#pragma once

#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"
#include "ia/GameType.h"
#include "ia/Team.h"
#include "ia/gameflow/NativeGameFlow.h"
#include "ia/orders/NetworkActionsSide.h"
#include "ia/world/NetworkActionManager.h"
#include "ia/world/World.h"
#include "network/MatchMakingCache.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA::LockstepTesting {

// An event source whose deliveries the test scripts: each poll runs what was queued since the
// last one; the auto players' digests (the digest given) are delivered for every turn up to
// turn + delay.
class TScriptedSource final : public TNetworkEventSource {
public:
  void ReadEvents(std::int32_t turn, TNetworkEventListener &listener, std::int32_t delay) override {
    ++Polls;
    for (std::int32_t t = NextAutoTurn; t <= turn + delay; ++t) {
      for (std::int32_t player : AutoPlayers) {
        listener.OnTurnDigest(t, player, AutoDigest);
      }
    }
    NextAutoTurn = turn + delay + 1;
    std::vector<std::function<void(TNetworkEventListener &)>> due = std::move(Next);
    Next.clear();
    for (auto &deliver : due) {
      deliver(listener);
    }
  }

  std::vector<std::function<void(TNetworkEventListener &)>> Next;
  std::vector<std::int32_t> AutoPlayers;
  MD5Digest AutoDigest;
  std::int32_t NextAutoTurn = 0;
  std::int32_t Polls = 0;
};

// A session of the given player slots (none: no session) with the local player.
struct TSessionSpec {
  std::int32_t Players = 0;
  std::int32_t Local = 0;
};

class TLockstepBattle {
public:
  explicit TLockstepBattle(TSessionSpec session = {}) {
    SetSimulationThreadId(Platform::CurrentThreadId());
    SetDebugDumpState(false);
    if (session.Players > 0) {
      Cache.HasSession = true;
      Cache.Entries.Resize(static_cast<std::uint32_t>(session.Players));
      Cache.LocalPlayer = session.Local;
      Cache.SessionId = 1;
      Cache.Live = true;
      Network::TMatchMakingCache::SetInstance(&Cache);
    }
    Flow = std::make_unique<TNativeGameFlow>(11);
    Manager = std::make_unique<TNetworkActionManager>();
    auto source = std::make_unique<TScriptedSource>();
    Source = source.get();
    Manager->SetEventSource(std::move(source));
  }
  ~TLockstepBattle() {
    Manager.reset();
    // Sides outlive the world that holds them, as the flow's own do.
    Flow.reset();
    ExtraSides.clear();
    Network::TMatchMakingCache::SetInstance(nullptr);
    SetDebugDumpState(false);
    SetSimulationThreadId(0);
    SetGameType(0);
  }

  TWorld &World() { return Flow->GetWorld(); }
  TTeam &Side(std::uint32_t index) { return Flow->GetSide(index); }
  // A further playing side with the team number.
  TTeam &AddSide(std::int32_t teamNumber) {
    ExtraSides.push_back(std::make_unique<TTeam>(teamNumber));
    ExtraSides.back()->SetState(TTeam::kStateActive);
    World().AddCamp(ExtraSides.back().get());
    return *ExtraSides.back();
  }
  // One frame; the ticks it ran.
  std::uint32_t Frame(float seconds) { return Flow->ManagedFrame(*Manager, seconds); }
  std::int32_t Tick() { return World().GetTimeDeterministe(); }

  Network::TMatchMakingCache Cache;
  std::unique_ptr<TNativeGameFlow> Flow;
  std::unique_ptr<TNetworkActionManager> Manager;
  TScriptedSource *Source = nullptr;
  std::vector<std::unique_ptr<TTeam>> ExtraSides;
};

// The bytes of a text of hexadecimal digit pairs.
inline std::vector<std::uint8_t> HexBytes(const std::string &hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

inline std::unique_ptr<TNetworkAction> OptionCommand(const TTeam &side, std::int32_t value) {
  return std::make_unique<TNetworkActionCommitOptionPlayer>(&side, value);
}

inline TNetworkActionList OptionList(const TTeam &side,
                                     std::initializer_list<std::int32_t> values) {
  TNetworkActionList list;
  for (std::int32_t value : values) {
    list.push_back(OptionCommand(side, value));
  }
  return list;
}

} // namespace Qelvane::IA::LockstepTesting
