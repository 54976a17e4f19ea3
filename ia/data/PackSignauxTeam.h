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

// What a gameplay signal carries besides its number: the emitting unit, a second unit, a byte and
// a flag (each signal gives them its own meaning; unused ones are null, 0 and false).
struct TGameplaySignalArguments {
  TModularUnitInstance *First = nullptr;
  TModularUnitInstance *Second = nullptr;
  std::uint8_t ByteArgument = 0;
  bool Flag = false;
};

class TPackSignaux_GameplayUnite_Listener : public IPackSignaux_Base_Listener_Simple {
public:
  // Every gameplay signal arrives here with all its arguments; by default it goes on to the
  // signal's own handler, which takes the emitting unit.
  virtual void On_Signal_GameplayUnite(EPackSignaux_GameplayUnite signal,
                                       const TGameplaySignalArguments &arguments);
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

// The gameplay pack of a playable unit: its 9 signals reach each listener with all their
// arguments.
class TPackSignaux_GameplayUnite_Manager
    : public TPackSignaux_Base_Manager<EPackSignaux_GameplayUnite, 9,
                                       TPackSignaux_GameplayUnite_Listener, 0> {
public:
  // Delivers the signal to the listeners that want it; a number past the last signal delivers
  // nothing.
  void Emit(EPackSignaux_GameplayUnite signal, TModularUnitInstance *first,
            TModularUnitInstance *second = nullptr, std::uint8_t byteArgument = 0,
            bool flag = false) {
    if (static_cast<std::uint32_t>(signal) >= kSignalCount) {
      return;
    }
    const TGameplaySignalArguments arguments{first, second, byteArgument, flag};
    DeliverToListeners(signal, [signal, &arguments](TPackSignaux_GameplayUnite_Listener *listener) {
      listener->On_Signal_GameplayUnite(signal, arguments);
    });
  }
};

} // namespace Qelvane::IA
