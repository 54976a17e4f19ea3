// An order-carrying unit state aimed at one unit: while it listens it watches its target leave
// the game, drop out of sight of the owner's team, or change to a team allied with the owner's,
// and each of these ends the state.
#pragma once

#include "ia/data/PackSignauxBaseUnite.h"
#include "ia/states/UniteStateKordaneOrderPlayer.h"

namespace Qelvane::IA {

class TUniteStateKordane_OrderPlayerWithTarget : public TUniteStateKordane_OrderPlayer,
                                                 public TPackSignaux_BaseUnite_Listener {
public:
  using TUniteStateKordane_OrderPlayer::TUniteStateKordane_OrderPlayer;
  // Leaves the target's signals while the target lives.
  ~TUniteStateKordane_OrderPlayerWithTarget() override;

  // Stores the target and watches it, then as InitOrder.
  void InitWithTarget(std::int32_t mode, TBaseUnite *target, std::int32_t movementKind,
                      std::uint8_t noAuto) override;
  // Listening also connects to the target's signals 0, 5 and 7; stopping disconnects them.
  void StartListening() override;
  void StopListening() override;
  // As the base; the watched unit leaving also ends the state.
  void OnUnitRemoved(TModularUnitId unit, std::int32_t messageType) override;
  // Reconnects to the target while listening.
  void ReconnectSignals() override;
  // As the base; a state left hears its target no more.
  void OnLeave() override;

  // The target left the game.
  void On_Signal_0(TModularUnitInstance *unit) override;
  // The target's status changed: the state ends when the owner's team no longer sees it.
  void On_Signal_StatusFlag_Set(TModularUnitInstance *unit) override;
  // The target changed team: the state ends when its new team is allied with the owner's.
  void On_Signal_Team_Changed(TModularUnitInstance *unit, TAbstractSaveable *oldTeam,
                              TAbstractSaveable *newTeam) override;

private:
  TPackSignaux_BaseUnite_Manager_CPP *TargetPack() const;
  void ConnectTarget();
  void DisconnectTarget();
};

} // namespace Qelvane::IA
