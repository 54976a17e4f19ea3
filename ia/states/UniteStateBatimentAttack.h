// A building engaging one unit: it hands the target to the building's weapons and lasts until
// the order changes or the target leaves the game, when the building goes back to rest with the
// order DoNothing.
#pragma once

#include "ia/data/PackSignauxBaseUnite.h"
#include "ia/states/UniteStateWhileOrder.h"

namespace Qelvane::IA {

class TUniteState_BatimentAttack : public TUniteState_WhileOrder,
                                   public TPackSignaux_BaseUnite_Listener {
public:
  explicit TUniteState_BatimentAttack(IUnitStateStack *module);
  ~TUniteState_BatimentAttack() override;

  // Binds the target and watches it leave the game; without target, the order ends at once.
  void InitWithUnit(TBaseUnite *target) override;
  // The target left the game: the order ends.
  void On_Signal_0(TModularUnitInstance *unit) override;
  void ReconnectSignals() override;
  void OnLeave() override;
  // The state word, the unit's and the target's references (10 bytes).
  void FillState(TStream &stream) override;
  void LoadState(TStream &stream) override;
  using TUniteState::FillState;
  using TUniteState::LoadState;

  TBaseUnite *GetTarget() const { return Target.Get(); }

private:
  // The target's pack while the target lives; a dead target's pack holds no entry of ours, its
  // signal 0 having ended the state.
  TPackSignaux_BaseUnite_Manager_CPP *TargetPack() const;
  void Connect();
  void Disconnect();

  TKillablePtr<TBaseUnite> Target;
};

} // namespace Qelvane::IA
