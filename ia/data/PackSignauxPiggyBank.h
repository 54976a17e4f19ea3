// The signal pack of a team's money account: signal 0 when the amount itself changes (always
// together with signal 1), signal 1 alone when only what the interface shows changes.
#pragma once

#include "ia/data/PackSignaux.h"

namespace Qelvane::IA {

class TPiggyBank;

enum class EPackSignaux_PiggyBank : std::uint32_t { Changed, ChangedInterface };

class TPackSignaux_PiggyBank_Listener : public IPackSignaux_Base_Listener_Simple {
public:
  virtual void On_Signal_PiggyBank_Changed(TPiggyBank *) {}
  virtual void On_Signal_PiggyBank_Changed_Interface(TPiggyBank *) {}
};

class TPackSignaux_PiggyBank_Manager
    : public TPackSignaux_Base_Manager<EPackSignaux_PiggyBank, 2, TPackSignaux_PiggyBank_Listener,
                                       0> {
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

private:
  void Emit(EPackSignaux_PiggyBank signal, TPiggyBank *account) {
    DeliverToListeners(signal, [&](TPackSignaux_PiggyBank_Listener *listener) {
      if (signal == EPackSignaux_PiggyBank::Changed) {
        listener->On_Signal_PiggyBank_Changed(account);
      } else {
        listener->On_Signal_PiggyBank_Changed_Interface(account);
      }
    });
  }
};

} // namespace Qelvane::IA
