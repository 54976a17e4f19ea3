// The escape from an enemy: the unit's group moves it away (the unit registers a request with
// the group's move), and the state ends when that request ends. While it runs the unit stops
// short of nothing, and leaving the state stops the unit.
#pragma once

#include "core/memory/KillablePtr.h"
#include "ia/data/PackSignauxTeam.h"
#include "ia/states/UniteState.h"

#include <cstdint>

namespace Qelvane::IA {

class TUniteStateKordane_EscapeEnemy : public TUniteState,
                                       public TPackSignaux_GameplayUnite_Listener {
public:
  // Bytes of the saved record: the unit state's, the request identifier and the enemy.
  static constexpr std::uint32_t kRecordBytes = 14;

  explicit TUniteStateKordane_EscapeEnemy(IUnitStateStack *module);
  // Stores the enemy, stop distance 0, a new request registered with the unit's group.
  void InitWithUnit(TBaseUnite *enemy) override;
  // Every event 2 is handled; the one of the stored request ends the state.
  bool OnEvent(std::int32_t kind, const TStateMachineEventParameters *parameters) override;
  // Stops the unit.
  void OnLeave() override;

  void FillState(TStream &stream) override;
  void LoadState(TStream &stream) override;
  using TUniteState::FillState;
  using TUniteState::LoadState;

  TBaseUnite *GetEnemy() const { return Enemy.Get(); }
  std::int32_t GetRequestId() const { return RequestId; }

private:
  TKillablePtr<TBaseUnite> Enemy;
  std::int32_t RequestId = -1;
};

// The flight of a routed unit: it runs from the threat, absorbs every order, and ends with the
// StandBy order that ends the rout.
class TUniteStateKordane_Deroute : public TUniteState {
public:
  explicit TUniteStateKordane_Deroute(IUnitStateStack *module);
  // Stops, then flees when there is a threat.
  void Start() override;
  // Every new order is held here.
  bool Execute() override { return true; }
  // The order change (StandBy) ends the rout (handled); other events are not.
  bool OnEvent(std::int32_t kind, const TStateMachineEventParameters *parameters) override;
  void OnLeave() override;
  // Flees again from the current threat, without stopping first.
  void RetryFlee();

private:
  void FleeMove();
};

} // namespace Qelvane::IA
