#include "ia/data/PackSignauxBaseUnite.h"

namespace Qelvane::IA {

void TPackSignaux_BaseUnite_Manager_CPP::Emit(EPackSignaux_BaseUnite signal,
                                              TModularUnitInstance *unit, bool flag,
                                              TAbstractSaveable *a, TAbstractSaveable *b) {
  DeliverToListeners(signal, [&](TPackSignaux_BaseUnite_Listener *listener) {
    using E = EPackSignaux_BaseUnite;
    switch (signal) {
    case E::Signal0: listener->On_Signal_0(unit); break;
    case E::SelectionChanged1: listener->On_Signal_SelectionChanged_1(unit); break;
    case E::SelectionChanged2: listener->On_Signal_SelectionChanged_2(unit); break;
    case E::StateOn: listener->On_Signal_State_On(unit); break;
    case E::StateOff: listener->On_Signal_State_Off(unit); break;
    case E::StatusFlagSet: listener->On_Signal_StatusFlag_Set(unit); break;
    case E::StatusFlagCleared: listener->On_Signal_StatusFlag_Cleared(unit); break;
    case E::TeamChanged: listener->On_Signal_Team_Changed(unit, a, b); break;
    case E::Signal8: listener->On_Signal_8(); break;
    case E::Signal9: listener->On_Signal_9(); break;
    case E::Signal11: listener->On_Signal_11(); break;
    case E::Signal12: listener->On_Signal_12(); break;
    case E::Signal15: listener->On_Signal_15(); break;
    case E::Signal16: listener->On_Signal_16(unit); break;
    case E::Signal10:
    case E::Signal13:
    case E::Signal14:
      break;
    }
  });
  OnEmitted(signal, unit, flag, a, b);
}

} // namespace Qelvane::IA
