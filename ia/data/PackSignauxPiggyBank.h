// The signal pack of a team's money account: signal 0 when the amount itself changes (always
// followed by signal 1), signal 1 alone when only what the interface shows changes. Each handler
// receives the change in whole money units, negative for a decrease.
#pragma once

#include "ia/data/PackSignaux.h"

#include <cstdint>

namespace Qelvane::IA {

class TPiggyBank;

enum class EPackSignaux_PiggyBank : std::uint32_t { Changed, ChangedInterface };

class TPackSignaux_PiggyBank_Listener : public IPackSignaux_Base_Listener_Simple {
public:
  virtual void On_Signal_PiggyBank_Changed(std::int32_t change) { (void)change; }
  virtual void On_Signal_PiggyBank_Changed_Interface(std::int32_t change) { (void)change; }
};

class TPackSignaux_PiggyBank_Manager
    : public TPackSignaux_Base_Manager<EPackSignaux_PiggyBank, 2, TPackSignaux_PiggyBank_Listener,
                                       0> {
public:
  // The manager of the account (none for a free-standing manager).
  explicit TPackSignaux_PiggyBank_Manager(TPiggyBank *account = nullptr) : Account(account) {}
  TPiggyBank *GetAccount() const { return Account; }

  // Delivers the signal with the change to the listeners that want it.
  void Emit(EPackSignaux_PiggyBank signal, std::int32_t change) {
    this->DeliverToListeners(signal, [signal, change](TPackSignaux_PiggyBank_Listener *listener) {
      if (signal == EPackSignaux_PiggyBank::Changed) {
        listener->On_Signal_PiggyBank_Changed(change);
      } else {
        listener->On_Signal_PiggyBank_Changed_Interface(change);
      }
    });
  }
  // The amount changed: signal 0, then signal 1.
  void EmitAmountChanged(std::int32_t change) {
    Emit(EPackSignaux_PiggyBank::Changed, change);
    Emit(EPackSignaux_PiggyBank::ChangedInterface, change);
  }
  // Only the shown amount changed: signal 1.
  void EmitInterfaceChanged(std::int32_t change) {
    Emit(EPackSignaux_PiggyBank::ChangedInterface, change);
  }

private:
  TPiggyBank *Account;
};

} // namespace Qelvane::IA
