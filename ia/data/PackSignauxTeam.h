// The signal packs of a team and of a unit's gameplay side. What each numbered signal means is
// fixed by the code that emits and handles it.
#pragma once

#include "ia/data/PackSignauxEmitterPack.h"

namespace Qelvane::IA {

class TTeam;
class TModularUnitInstance;

enum class EPackSignaux_Team : std::uint32_t { Signal0, Signal1, Signal2, Signal3, Signal4, Signal5 };

class TPackSignaux_Team_Listener : public IPackSignaux_Base_Listener_Simple {
public:
  virtual void On_Signal_Team_0(TTeam *) {}
  virtual void On_Signal_Team_1(TTeam *) {}
  virtual void On_Signal_Team_2(TTeam *) {}
  virtual void On_Signal_Team_3(TTeam *) {}
  virtual void On_Signal_Team_4(TTeam *) {}
  virtual void On_Signal_Team_5(TTeam *) {}
};

using TPackSignaux_Team_Manager =
    TPackSignaux_EmitterManager<EPackSignaux_Team, TPackSignaux_Team_Listener, 0, TTeam,
                                &TPackSignaux_Team_Listener::On_Signal_Team_0,
                                &TPackSignaux_Team_Listener::On_Signal_Team_1,
                                &TPackSignaux_Team_Listener::On_Signal_Team_2,
                                &TPackSignaux_Team_Listener::On_Signal_Team_3,
                                &TPackSignaux_Team_Listener::On_Signal_Team_4,
                                &TPackSignaux_Team_Listener::On_Signal_Team_5>;

enum class EPackSignaux_GameplayUnite : std::uint32_t {
  Signal0,
  Signal1,
  Signal2,
  Signal3,
  Signal4,
  Signal5,
  Signal6,
  Signal7,
  ParaLanded,
};

class TPackSignaux_GameplayUnite_Listener : public IPackSignaux_Base_Listener_Simple {
public:
  virtual void On_Signal_GameplayUnite_0(TModularUnitInstance *) {}
  virtual void On_Signal_GameplayUnite_1(TModularUnitInstance *) {}
  virtual void On_Signal_GameplayUnite_2(TModularUnitInstance *) {}
  virtual void On_Signal_GameplayUnite_3(TModularUnitInstance *) {}
  virtual void On_Signal_GameplayUnite_4(TModularUnitInstance *) {}
  virtual void On_Signal_GameplayUnite_5(TModularUnitInstance *) {}
  virtual void On_Signal_GameplayUnite_6(TModularUnitInstance *) {}
  virtual void On_Signal_GameplayUnite_7(TModularUnitInstance *) {}
  virtual void On_Signal_Para_Landed(TModularUnitInstance *) {}
};

using TPackSignaux_GameplayUnite_Manager = TPackSignaux_EmitterManager<
    EPackSignaux_GameplayUnite, TPackSignaux_GameplayUnite_Listener, 0, TModularUnitInstance,
    &TPackSignaux_GameplayUnite_Listener::On_Signal_GameplayUnite_0,
    &TPackSignaux_GameplayUnite_Listener::On_Signal_GameplayUnite_1,
    &TPackSignaux_GameplayUnite_Listener::On_Signal_GameplayUnite_2,
    &TPackSignaux_GameplayUnite_Listener::On_Signal_GameplayUnite_3,
    &TPackSignaux_GameplayUnite_Listener::On_Signal_GameplayUnite_4,
    &TPackSignaux_GameplayUnite_Listener::On_Signal_GameplayUnite_5,
    &TPackSignaux_GameplayUnite_Listener::On_Signal_GameplayUnite_6,
    &TPackSignaux_GameplayUnite_Listener::On_Signal_GameplayUnite_7,
    &TPackSignaux_GameplayUnite_Listener::On_Signal_Para_Landed>;

} // namespace Qelvane::IA
