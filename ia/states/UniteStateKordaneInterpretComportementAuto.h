// The automatic behaviour of a unit without an order: it runs the one working state chosen for
// the unit (engage a unit, escape it, move back, supply) until that state ends, the unit it deals
// with leaves the game or sight, the unit is ordered to stop, or a new order comes.
#pragma once

#include "core/memory/KillablePtr.h"
#include "ia/data/PackSignauxBaseUnite.h"
#include "ia/data/PackSignauxTeam.h"
#include "ia/states/UniteStateWhileOrder.h"

#include <cstdint>

namespace Qelvane::IA {

class TUniteStateKordane_InterpretComportementAuto : public TUniteState_WhileOrder,
                                                     public TPackSignaux_BaseUnite_Listener,
                                                     public TPackSignaux_GameplayUnite_Listener {
public:
  // Bytes of the saved record: the unit state's, then the watched unit.
  static constexpr std::uint32_t kRecordBytes = 10;

  explicit TUniteStateKordane_InterpretComportementAuto(IUnitStateStack *module);
  ~TUniteStateKordane_InterpretComportementAuto() override;

  // Listens, then runs the take-off first for a helicopter on the ground (unless the state needs
  // none), else pushes and initialises the state of the identifier.
  void InitAutomatic(std::uint16_t stateId, TBaseUnite *unit) override;
  // After the take-off the candidate runs; after any other working state the behaviour ends.
  void OnResume(TModularUnitState *endedState) override;
  // Stops the movement and every listener.
  void OnLeave() override;
  void ReconnectSignals() override;

  // The watched unit left the game.
  void On_Signal_0(TModularUnitInstance *unit) override;
  // The watched unit's visibility changed: the end once the owner's team no longer sees it.
  void On_Signal_StatusFlag_Set(TModularUnitInstance *unit) override;
  // The owner was ordered to stop: the automatic re-check is delayed and the behaviour ends.
  void On_Signal_GameplayUnite_4(TModularUnitInstance *unit) override;

  void FillState(TStream &stream) override;
  void LoadState(TStream &stream) override;
  using TUniteState_WhileOrder::FillState;
  using TUniteState_WhileOrder::LoadState;

  TBaseUnite *GetWatchedUnit() const { return Watched.Get(); }

  // True for the states that run without the take-off first.
  static bool RunsOnTheGround(std::uint16_t stateId);

private:
  void RunCandidate();
  void Connect();
  void Disconnect();

  TKillablePtr<TBaseUnite> Watched;
  // The candidate, while the take-off runs before it (not saved).
  std::uint16_t Candidate = 0;
  bool WatchedConnected = false;
  bool OwnerConnected = false;
};

} // namespace Qelvane::IA
