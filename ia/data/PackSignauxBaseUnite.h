// The native signal pack of a unit: 17 numbered signals, each emission carrying the unit, a flag
// and two objects. Native listeners have 14 handlers; signals 10, 13 and 14 have none and reach
// only the script side, which overrides the manager's OnEmitted.
#pragma once

#include "ia/data/PackSignaux.h"

#include <cstdint>

namespace Qelvane::IA {

class TModularUnitInstance;
class TAbstractSaveable;

enum class EPackSignaux_BaseUnite : std::uint32_t {
  Signal0,
  SelectionChanged1,   // selection changes, from the selection manager
  SelectionChanged2,
  StateOn,             // a two-valued state of the unit
  StateOff,
  StatusFlagSet,       // a status flag of the unit
  StatusFlagCleared,
  TeamChanged,         // A and B are the teams involved
  Signal8,
  Signal9,
  Signal10,            // script side only
  Signal11,
  Signal12,
  Signal13,            // script side only
  Signal14,            // script side only
  Signal15,
  Signal16,
};

// Every handler is empty; listeners override the ones they need.
class TPackSignaux_BaseUnite_Listener : public IPackSignaux_Base_Listener_Simple {
public:
  virtual void On_Signal_0(TModularUnitInstance *) {}
  virtual void On_Signal_SelectionChanged_1(TModularUnitInstance *) {}
  virtual void On_Signal_SelectionChanged_2(TModularUnitInstance *) {}
  virtual void On_Signal_State_On(TModularUnitInstance *) {}
  virtual void On_Signal_State_Off(TModularUnitInstance *) {}
  virtual void On_Signal_StatusFlag_Set(TModularUnitInstance *) {}
  virtual void On_Signal_StatusFlag_Cleared(TModularUnitInstance *) {}
  virtual void On_Signal_Team_Changed(TModularUnitInstance *, TAbstractSaveable *,
                                      TAbstractSaveable *) {}
  virtual void On_Signal_8() {}
  virtual void On_Signal_9() {}
  virtual void On_Signal_11() {}
  virtual void On_Signal_12() {}
  virtual void On_Signal_15() {}
  virtual void On_Signal_16(TModularUnitInstance *) {}
};

class TPackSignaux_BaseUnite_Manager_CPP
    : public TPackSignaux_Base_Manager<EPackSignaux_BaseUnite, 17, TPackSignaux_BaseUnite_Listener,
                                       0> {
public:
  // Delivers the signal to the native listeners, then hands it to OnEmitted.
  void Emit(EPackSignaux_BaseUnite signal, TModularUnitInstance *unit, bool flag,
            TAbstractSaveable *a, TAbstractSaveable *b);

protected:
  // The script side's hook; empty in the native manager.
  virtual void OnEmitted(EPackSignaux_BaseUnite, TModularUnitInstance *, bool, TAbstractSaveable *,
                         TAbstractSaveable *) {}
};

} // namespace Qelvane::IA
