// The signal pack of a team's money account: signal 0 when the amount itself changes (always
// together with signal 1), signal 1 alone when only what the interface shows changes.
#pragma once

#include "ia/data/PackSignauxEmitterPack.h"

namespace Qelvane::IA {

class TPiggyBank;

enum class EPackSignaux_PiggyBank : std::uint32_t { Changed, ChangedInterface };

class TPackSignaux_PiggyBank_Listener : public IPackSignaux_Base_Listener_Simple {
public:
  virtual void On_Signal_PiggyBank_Changed(TPiggyBank *) {}
  virtual void On_Signal_PiggyBank_Changed_Interface(TPiggyBank *) {}
};

class TPackSignaux_PiggyBank_Manager
    : public TPackSignaux_EmitterManager<
          EPackSignaux_PiggyBank, TPackSignaux_PiggyBank_Listener, 0, TPiggyBank,
          &TPackSignaux_PiggyBank_Listener::On_Signal_PiggyBank_Changed,
          &TPackSignaux_PiggyBank_Listener::On_Signal_PiggyBank_Changed_Interface> {
public:
  // The amount changed (set, add, validate): signal 0, then signal 1.
  void EmitAmountChanged(TPiggyBank *account) {
    Emit(EPackSignaux_PiggyBank::Changed, account);
    Emit(EPackSignaux_PiggyBank::ChangedInterface, account);
  }
  // Only the shown amount changed (cancel, update, reserve): signal 1.
  void EmitInterfaceChanged(TPiggyBank *account) {
    Emit(EPackSignaux_PiggyBank::ChangedInterface, account);
  }
};

} // namespace Qelvane::IA
